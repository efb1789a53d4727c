#pragma once
// AniControl: idle gestures of a display character. Every frame it adds the frame time to
// `timer` and draws `random` from 0 to 5; once the timer passes 10 s the trigger of the
// latest draw fires ("Salute", "CheckWatch", "WipeMouth", "Smoking", "SexyDance",
// "HandsOnHips") and the timer restarts. Without an animator it only counts (logged once).
#include <array>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class AniControl : public engine::Component {
  public:
    engine::Ref<engine::Animator> ani;
    float timer = 0;   // seconds since the last gesture
    float random = 0;  // the last draw

    static constexpr float GestureSeconds = 10.0f;
    static constexpr std::array<std::string_view, 6> Triggers = {"Salute",  "CheckWatch", "WipeMouth",
                                                                 "Smoking", "SexyDance",  "HandsOnHips"};

    void Start() override;
    void Update() override;

  private:
    bool missingLogged_ = false;
};

// Registers AniControl's configurable fields and the methods called on it by name.
void RegisterAniControl(engine::TypeRegistry& registry);

}  // namespace game
