/*
 * Holds a character's hands on two given points during the animator's IK pass. Awake links this
 * component to the character and Start finds the animator; until Start has run, OnAnimatorIK
 * returns without touching a goal.
 */
#include "game/character/camera/HandPlacement.h"

#include "engine/anim/Animator.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "game/character/CharacterControl.h"

namespace game {

void HandPlacement::Awake() {
    // The character on the same object pins its hands through this component.
    if (auto* c = GetComponent<CharacterControl>())
        if (!c->handScrpt) c->handScrpt = this;
}

void HandPlacement::Start() {
    _anim = GetComponent<engine::Animator>();
}

void HandPlacement::OnAnimatorIK(int32_t /*layerIndex*/) {
    engine::Animator* anim = _anim.Get();
    if (!handIk || !anim) return;
    auto pin = [anim](engine::AvatarIKGoal goal, engine::Transform* point) {
        // The hands are independent: one without a point is skipped and its goal left alone, while
        // the other is still pinned.
        if (!point) return;
        anim->SetIKPositionWeight(goal, 1.0f);
        anim->SetIKPosition(goal, point->position());
        anim->SetIKRotation(goal, point->rotation());
    };
    pin(engine::AvatarIKGoal::LeftHand, LeftHandPos.Get());
    pin(engine::AvatarIKGoal::RightHand, RightHandPos.Get());
}

void RegisterHandPlacement(engine::TypeRegistry& reg) {
    reg.Component<HandPlacement>("HandPlacement")
        .Field("LeftHandPos", &HandPlacement::LeftHandPos)
        .Field("RightHandPos", &HandPlacement::RightHandPos)
        .Field("CamLookAt", &HandPlacement::CamLookAt)
        .Field("handIk", &HandPlacement::handIk);
    // OnAnimatorIK is not an override of the component base, so it is registered here to be
    // callable by name.
    reg.Method<&HandPlacement::OnAnimatorIK>("OnAnimatorIK");
}

}  // namespace game
