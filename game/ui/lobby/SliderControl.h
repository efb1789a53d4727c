#pragma once
// SliderControl: a segmented settings slider (type 0 the sound volume under "Volume", type 1
// the camera sensitivity under "LingMin").
//
// With N segments, segment number num lights segments 0..num and gives the value
// (num + 1) / N, which is applied (the sound bank's audio source, or the scene camera) and
// stored. Before the first frame the stored value v (0 when absent) is restored through
// num = round(v * N) - 1, so it comes back unchanged; moving the slider gives
// num = trunc(value * N).
//
// Choices:
// - num is kept within -1..N-1: the slider's top end lights every segment and stores 1, not
//   (N + 1) / N, and a hand-edited stored value outside 0..1 (or not finite) cannot store one.
// - The slider's own value follows the segment silently (SetValueWithoutNotify), so restoring
//   or snapping it never runs the change handler again.
// - The slider's change is wired at creation; no scene wiring is needed.
// - The sensitivity has no camera to reach in the lobby; it is stored for the match's camera.
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Object.h"
#include "engine/ui/Slider.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SliderControl : public engine::Component {
  public:
    // --- Set in the scene ------------------------------------------------------------------
    std::vector<engine::Ref<engine::GameObject>> sliderFills;  // segments; first child lit
    engine::Ref<engine::Slider> slider;
    int sliderType = 0;  // 0 volume, 1 camera sensitivity
    // --- Run time ----------------------------------------------------------------------------
    float sliderValue = 0;
    std::string sliderTypeStr;
    bool sliderFillStatus = false;
    int sliderFillNum = 0;
    int sliderNum = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The slider moved.
    void SliderFillChange();
    // Lights segments 0..num and applies and stores (num + 1) / N.
    void SliderFillChange(int num);

    // The key of a slider type ("Volume" or "LingMin").
    static std::string KeyFor(int sliderType);

  private:
    int SegmentCount() const { return static_cast<int>(sliderFills.size()); }
    int sliderToken_ = 0;
};

// Registers SliderControl's configurable fields and the methods called on it by name.
void RegisterSliderControl(engine::TypeRegistry& registry);

}  // namespace game
