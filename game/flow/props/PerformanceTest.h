#pragma once
// PerformanceTest: a draw benchmark, run after its camera renders, as a state machine.
// State 0 logs the start; state 1 draws `mesh` in batches of 100 each frame while the frame's
// running total of whole milliseconds stays below 17 (at most 1000 batches), adding to the
// totals; after more than 10 frames it logs the averages and the score (draws per
// millisecond; 0 when no whole millisecond was spent) into `testScore`, and stops (state 2).
// Nothing is drawn headless, so a batch costs its loop; the figure is recorded state.
#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PerformanceTest : public engine::Component {
  public:
    std::string mesh;
    engine::Material mat;
    engine::Ref<engine::Text> testScore;
    float TestScore = 0;
    int _TotalDrawTimes = 0;
    int64_t _TotalDrawMilliseconds = 0;
    int _State = 0;
    int _FrameCount = 0;
    int64_t drawsIssued = 0;  // recorded draws (nothing renders headless)

    void LateUpdate() override;  // after the camera rendered
};

void RegisterPerformanceTest(engine::TypeRegistry& registry);

}  // namespace game
