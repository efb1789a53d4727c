#pragma once
// SelfDestroy: plays one of its crash sounds (any but the first, which is never played) on its
// audio source and removes its object 10 s after it starts; with fewer than two clips it plays
// nothing.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
class AudioSource;
}  // namespace engine

namespace game {

class SelfDestroy : public engine::Component {
  public:
    static constexpr float Lifetime = 10.0f;
    engine::Ref<engine::AudioSource> aSource;  // found at start
    std::vector<engine::AudioClip> crashsound;
    void Start() override;
};

// Registers SelfDestroy's configurable fields and the methods called on it by name.
void RegisterSelfDestroy(engine::TypeRegistry& registry);

}  // namespace game
