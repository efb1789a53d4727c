// Registration of the legacy player classes and the methods called on them by name.
#include "engine/anim/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "game/legacy/BombBoomOffline.h"
#include "game/legacy/DuQuanTriggerOffline.h"
#include "game/legacy/LegacyPlayer.h"
#include "game/legacy/PlayerAudioPlay.h"
#include "game/legacy/PlayerMoveControl.h"
#include "game/legacy/PlayerMoveControlOffline.h"
#include "net/NetworkView.h"

namespace game {

namespace {

// Both player controllers take their fields from LegacyPlayer, so one template registers the same
// set for each. A field added here appears in both.
template <class T>
void RegisterLegacyFields(engine::ComponentRegistration<T> reg) {
    using L = LegacyPlayer;
    // Each string is tied to its member only by this line, so renaming the member in C++ leaves
    // the registered name unchanged.
    reg.Field("modelIndex", &L::modelIndex)
        .Field("playerName", &L::playerName)
        .Field("moveSpeed", &L::moveSpeed)
        .Field("jumpSpeed", &L::jumpSpeed)
        .Field("fallSpeed", &L::fallSpeed)
        .Field("pickDistance", &L::pickDistance)
        .Field("meleeAttackDis", &L::meleeAttackDis)
        .Field("fireDistance", &L::fireDistance)
        .Field("maxHp", &L::maxHp)
        .Field("parachuteMaterials", &L::parachuteMaterials)
        .Field("hurtPos", &L::hurtPos)
        .Field("shootBloodFX", &L::shootBloodFX)
        .Field("rpgBullet", &L::rpgBullet)
        .Field("weapons", &L::weapons)
        .Field("parachute", &L::parachute)
        .Field("playerCamera", &L::playerCamera)
        .Field("poisonTime", &L::poisonTime)
        .Field("posionDamage", &L::posionDamage)
        .Field("medicalColdTime", &L::medicalColdTime)
        .Field("ifAutoFire", &L::ifAutoFire);
}

}  // namespace

void RegisterLegacy(engine::TypeRegistry& reg) {
    using L = LegacyPlayer;
    using engine::ReceivePolicy;
    // The online and offline controllers are separate component types with identical fields.
    RegisterLegacyFields(reg.Component<PlayerMoveControl>("PlayerMoveControl"));
    RegisterLegacyFields(reg.Component<PlayerMoveControlOffline>("PlayerMoveControlOffline"));
    reg.Component<PlayerAudioPlay>("PlayerAudioPlay");
    reg.Component<DuQuanTriggerOffline>("DuQuanTriggerOffline")
        .Field("damage", &DuQuanTriggerOffline::damage);
    reg.Component<BombBoomOffline>("BombBoomOffline");

    // Animation events and routines started by name.
    reg.Method<&L::SetJumpOn>("SetJumpOn");
    reg.Method<&L::SetJumpDown>("SetJumpDown");
    reg.Method<&L::SetStandJumpOn>("SetStandJumpOn");
    reg.Method<&L::SetStandJumpDown>("SetStandJumpDown");
    // Clears the shoot flags that Fire set; without this name the animation event could not reach
    // it.
    reg.Method<&L::SetSingleShoot>("SetSingleShoot");
    // The step that really moves rounds into the magazine. SetReload only starts the animation, so
    // a reload depends on this entry.
    reg.Method<&L::ReloadAniEvent>("ReloadAniEvent");
    // Fire starts the melee swing, and the damage follows only when the animation calls this.
    reg.Method<&L::MeleeAttackAni>("MeleeAttackAni");
    // The same name serves as the handle with which StartChangeGun stops and restarts the routine.
    reg.Method<&L::ChangeGun>("ChangeGun");
    reg.Method<&L::DeathWait>("DeathWait");
    reg.Method<&PlayerAudioPlay::StepAudio>("StepAudio");
    reg.Method<&PlayerAudioPlay::JumpAudio>("JumpAudio");
    reg.Method<&PlayerAudioPlay::DeathAudio>("DeathAudio");
    reg.Method<&PlayerAudioPlay::MeleeAudio>("MeleeAudio");
    reg.Method<&PlayerAudioPlay::ShootAudio>("ShootAudio");
    reg.Method<&PlayerAudioPlay::ReloadAudio>("ReloadAudio");

    // Remote calls (online). SetInPoison and AddKillCount are deliberately not receivers.
    constexpr ReceivePolicy owner = ReceivePolicy::ControllerOnly;
    // For calls that come from somebody other than the player who controls the object, as when a
    // shooter reports a hit.
    constexpr ReceivePolicy any = ReceivePolicy::AnySender;
    reg.Remote<&L::Init>("Init", owner);
    reg.Remote<&L::UpdateHP>("UpdateHP", owner);
    // Sent by a player about their own weapons, so only the controller of the object is accepted.
    // The method still checks the ids it receives.
    reg.Remote<&L::ChangeGunModel>("ChangeGunModel", owner);
    reg.Remote<&L::SetParachuteMaterial>("SetParachuteMaterial", owner);
    reg.Remote<&L::DestroyParachute>("DestroyParachute", owner);
    // The shooter sends this through their own view, which fits the controller rule.
    reg.Remote<&L::RPGShoot>("RPGShoot", owner);
    reg.Remote<&L::SetDriveOn>("SetDriveOn", owner);
    reg.Remote<&L::SetDriveOff>("SetDriveOff", owner);
    // The shooter calls this on the victim's view, so a controller-only policy would drop every
    // hit from another player. The cast chooses one overload, and it has to be the same one that
    // HitRules names in its call.
    reg.Remote<static_cast<void (L::*)(float, const std::string&)>(&L::TakeDamage)>("TakeDamage", any);
    // Sent right after TakeDamage by the same shooter, hence the same policy.
    reg.Remote<static_cast<void (L::*)(engine::Vector3)>(&L::SetHurtUI)>("SetHurtUI", any);
}

}  // namespace game
