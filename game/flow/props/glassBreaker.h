#pragma once
// glassBreaker: a glass pane that shatters. BreakerGlass hides the pane's mesh, disables its
// box collider, puts brokenGlass in its place as a child, plays one of breakSounds from an
// audio source added to the pane (spatial blend 0.9), and removes the pane 10 s later. The
// shot and melee rays call it on the shooter's client (scenery is local); a pane breaks once.
//
// Trace: glass_break {pane}.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class glassBreaker : public engine::Component {
  public:
    engine::Template brokenGlass;
    std::vector<engine::AudioClip> breakSounds;

    void BreakerGlass();
    void Destroy();
    bool broken() const { return broken_; }

  private:
    bool broken_ = false;
};

void RegisterglassBreaker(engine::TypeRegistry& registry);

}  // namespace game
