/*
 * Mirrors the door's flags into its animator and plays its break sound. FixedUpdate pushes the
 * flags on each physics step, while DoorSound is a separate call that starts the PlayBreak
 * routine. The flags are not reset after a break.
 */
#include "game/flow/props/DoorController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"

namespace game {

void DoorController::Start() {
    _animator = GetComponent<engine::Animator>();
    // Overrides the field's initial false, so a value set before Start is lost.
    closedDoor = true;
    if (_animator) {
        // Looked up once here; a negative index marks a missing parameter, which FixedUpdate
        // skips.
        forwardParam_ = _animator->GetParameterIndex("breakDoorForward");
        backwardParam_ = _animator->GetParameterIndex("breakDoorBackward");
        closedParam_ = _animator->GetParameterIndex("closedDoor");
    }
}

void DoorController::FixedUpdate() {
    if (!_animator) return;
    if (forwardParam_ >= 0) _animator->SetBool(forwardParam_, breakDoorForward);
    if (backwardParam_ >= 0) _animator->SetBool(backwardParam_, breakDoorBackward);
    if (closedParam_ >= 0) _animator->SetBool(closedParam_, closedDoor);
}

void DoorController::DoorSound() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source || source->isPlaying()) return;
    // The latch is set even while tracing is off, so a break that happened then is not reported
    // later. If both flags are set, the side is "front".
    if (!traced_ && (breakDoorForward || breakDoorBackward)) {
        traced_ = true;
        auto& ctx = engine::Context::Current();
        if (ctx.Trace().Enabled())
            ctx.Trace().Emit("door_break",
                             {{"door", gameObject().name()}, {"side", breakDoorForward ? "front" : "back"}});
    }
    StartRoutine(PlayBreak());
}

engine::Routine DoorController::PlayBreak() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) co_return;
    source->clip = doorBreak;
    source->Play();
    co_await engine::Wait::Seconds(doorBreak.length);
    // Fetched again because the source may have been removed during the wait, which would leave
    // the earlier pointer dangling.
    if (auto* s = GetComponent<engine::AudioSource>()) s->Stop();
}

void RegisterDoorController(engine::TypeRegistry& reg) {
    reg.Component<DoorController>("DoorController")
        .Field("breakDoorForward", &DoorController::breakDoorForward)
        .Field("breakDoorBackward", &DoorController::breakDoorBackward)
        .Field("doorBreak", &DoorController::doorBreak);
    reg.Method<&DoorController::DoorSound>("DoorSound");
}

}  // namespace game
