#pragma once
// CharacterBase: what every player character has below its controller: the drop devices and
// their skins, the worn and dropped vest and helmet models, the network view, the name, the
// kill count, the animator, the vehicle being boarded and the name of the last damage source.
//
// Its operations are the animator flag setters (each writes one bool of the character's
// animator, so the flag fields of CharacterControl and their animator twins are written
// together) and DoInvoke, a delayed call of one of the component's own methods.
//
// Choices:
// - DoInvoke takes a member pointer and finds the method's registered name in the engine's
//   method registry, then schedules the delayed call by that name (so it survives disabling
//   and ends with the component like every delayed call). A method that was never registered
//   by name cannot be scheduled: the call is refused and logged.
// - The setters do nothing while no animator was found (an object built without one).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/base/Log.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Object.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/FieldCodec.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/render/Material.h"

namespace game {

class PhotonCharacterView;
class BikeControl;
class CarControll;

class CharacterBase : public engine::Component {
  public:
    // --- Drop devices (template) ------------------------------------------------------------
    engine::Template gliderPre;                     // the glider created at the drop start
    std::vector<engine::Material> gliderMats;       // glider skins by skin index
    engine::Ref<engine::GameObject> parachuteTemp;  // the parachute model, inactive until shown
    std::vector<engine::Material> parachuteMats;    // parachute skins by skin index
    // --- Vest and helmet (template); element n - 1 is level n ---------------------------------
    std::vector<engine::Ref<engine::GameObject>> heartObj;   // worn helmet models
    std::vector<engine::Template> heartPrefabs;              // helmet loot templates
    std::vector<engine::Ref<engine::GameObject>> armourObj;  // worn vest models
    std::vector<engine::Template> armourPrefabs;             // vest loot templates
    engine::Ref<engine::Transform> playerTarget;             // the point offline enemies aim at
    // --- Taken before the first frame, and state ---------------------------------------------
    engine::Ref<PhotonCharacterView> _photonChar;  // the character's network view
    uint8_t KillCount = 0;                         // kills credited to this character
    std::string playerName;                        // display name (sent by the owner with "Init")
    engine::Ref<engine::Animator> _animator;
    engine::Ref<BikeControl> curBikeControl;  // the bike being boarded or ridden
    engine::Ref<CarControll> curCarControl;   // the car being boarded or driven
    std::string killerName;                   // the last damage source

    // --- Animator flag setters -----------------------------------------------------------------
    void SetOnHorse(bool on) { SetAnimatorBool("OnHorse", on); }
    void SetOnBike(bool on) { SetAnimatorBool("OnBike", on); }
    void SetJump(bool on) { SetAnimatorBool("Jump", on); }
    void SetKickDoor(bool on) { SetAnimatorBool("KickDoor", on); }
    void SetJumpOverObstcle(bool on) { SetAnimatorBool("JumpOverObstcle", on); }
    void SetJumpUpHigh(bool on) { SetAnimatorBool("JumpUpHigh", on); }
    void SetAiming(bool on) { SetAnimatorBool("Aiming", on); }
    void SetGetInCar(bool on) { SetAnimatorBool("GetInCar", on); }
    void SetGetInLowCar(bool on) { SetAnimatorBool("GetInLowCar", on); }
    void SetCrouch(bool on) { SetAnimatorBool("Crouch", on); }
    void SetUsingRifle(bool on) { SetAnimatorBool("UsingRifle", on); }
    void SetAtThewall(bool on) { SetAnimatorBool("AtThewall", on); }
    void SetSlideToCover(bool on) { SetAnimatorBool("SlideToCover", on); }
    void SetGlider(bool on) { SetAnimatorBool("Glider", on); }

    // Schedules `method` of this component (registered by name) `WaitTime` seconds from now.
    // Returns false, logged, when the method has no registered name.
    template <class C>
    bool DoInvoke(void (C::*method)(), float WaitTime) {
        static_assert(std::is_base_of_v<CharacterBase, C>, "DoInvoke schedules the character's own methods");
        const engine::MethodInfo* info = GetContext().Registry().FindByPointer(method);
        if (!info) {
            engine::LogError("CharacterBase: DoInvoke of a method without a registered name; not scheduled");
            return false;
        }
        Invoke(info->name, WaitTime);
        return true;
    }

  protected:
    void SetAnimatorBool(std::string_view parameter, bool on);
};

// Registers CharacterBase's configurable fields on a character component's registration.
template <class T>
void RegisterCharacterBaseFields(engine::ComponentRegistration<T>& reg) {
    using B = CharacterBase;
    reg.Field("gliderPre", &B::gliderPre)
        .Field("gliderMats", &B::gliderMats)
        .Field("parachuteTemp", &B::parachuteTemp)
        .Field("parachuteMats", &B::parachuteMats)
        .Field("heartObj", &B::heartObj)
        .Field("heartPrefabs", &B::heartPrefabs)
        .Field("armourObj", &B::armourObj)
        .Field("armourPrefabs", &B::armourPrefabs)
        .Field("playerTarget", &B::playerTarget)
        .Field("KillCount", &B::KillCount)
        .Field("playerName", &B::playerName);
}

}  // namespace game
