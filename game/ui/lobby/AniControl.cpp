/*
 * Counts frame time and fires a randomly drawn animator trigger whenever the count passes the
 * limit.
 */
#include "game/ui/lobby/AniControl.h"

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Time.h"

namespace game {

void AniControl::Start() {
    ani = GetComponent<engine::Animator>();
}

void AniControl::Update() {
    timer += engine::Time::deltaTime();
    // Both bounds are inclusive, so six triggers give 0 to 5 and the index below stays in range.
    int draw = engine::Random::Range(0, static_cast<int>(Triggers.size()) - 1);
    random = static_cast<float>(draw);
    if (timer <= GestureSeconds) return;
    // Restarting at zero drops the excess: 10.02 s becomes 0, not 0.02. A missing animator
    // restarts the count too.
    timer = 0;
    if (engine::Animator* animator = ani.Get()) {
        animator->SetTrigger(Triggers[static_cast<size_t>(draw)]);
    } else if (!missingLogged_) {
        missingLogged_ = true;
        engine::LogWarning("AniControl: \"" + gameObject().name() + "\" has no animator; no gestures");
    }
}

void RegisterAniControl(engine::TypeRegistry& reg) {
    reg.Component<AniControl>("AniControl");
}

}  // namespace game
