#pragma once
// The per-context animator stepper and controller cache.
//
// Animators register themselves at creation; after Update each frame, every registered
// animator that is active and enabled is stepped with the frame's scaled time, in creation
// order. Controllers are parsed from the content library on first use and kept for the
// context's life; a controller that fails to parse is logged once (file and field named)
// and its animators stay inert.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/runtime/Context.h"

namespace engine {

class Animator;

class AnimatorSystem : public System {
  public:
    void AfterUpdate(Context& ctx, float dt) override;
    // The controller "animators/<name>", null (logged once) when absent or malformed.
    std::shared_ptr<const AnimatorController> Controller(Context& ctx, std::string_view name);
    void Register(Animator& animator);

  private:
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
