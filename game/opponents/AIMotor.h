#pragma once
// AIMotor: one online bot (decisions, arming, navigation, damage and death).
//
// In progress: the complete documentation of the bot comes with its decision loop.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "game/opponents/bots/AIBase.h"
#include "game/opponents/bots/AIType.h"
#include "game/opponents/bots/AIWeapon.h"
#include "game/opponents/guns/EnemyGunHolder.h"
#include "game/shared/DamagePackage.h"

namespace engine {
class TypeRegistry;
class SkinnedMeshRenderer;
}  // namespace engine

namespace game {

class AIWayPaths;
class EnemyCreatTrigger;
class EnemyWeapon;

class AIMotor : public AIBase, public EnemyGunHolder {
  public:
    AIMotor();
    ~AIMotor() override;

    // --- Decision fields ---------------------------------------------------------------------
    AIType aIType = AIType::Low;
    engine::Ref<engine::Transform> shootPoint;  // muzzle point (template)
    engine::Ref<engine::Transform> patrolTarget;
    engine::Ref<engine::Transform> escapeTarget;
    std::unique_ptr<AIWeapon> weapon;  // null until armed
    engine::Ray shootRay;
    engine::RaycastHit shootRayHit;
    engine::Ref<AIWayPaths> wayPaths;
    float patrolTargetDis = 15;    // arrival distance of patrol, escape and flight points
    float searchTargetDis = 200;   // sight distance
    float searchTargetAngle = 60;  // no behaviour
    float shootTimer = 0;
    float SearchTimer = 0;
    float poisonTimer = 1;
    float RandomTimer = 0;  // search period, drawn at spawn (2-6 s)
    engine::Vector3 targetDir;
    engine::Quaternion tempRota;
    engine::Ref<engine::Transform> InjuredEscTarget;
    float SoundDirTimer = 0;
    float moveTimer = 1;

    // --- Life-cycle fields -------------------------------------------------------------------
    engine::Template bloodFX;
    std::vector<engine::Ref<EnemyWeapon>> weaponModels;  // by gun model (template)
    engine::Ref<EnemyCreatTrigger> enemyCreatTrigger;    // the bot's zone
    int weaponModelIndex = -1;
    engine::Ref<engine::GameObject> curWeaponModel;
    engine::Ref<engine::Component> curCom;  // the shown gun's shot-effect component
    bool isSafe = true;
    engine::Vector3 hitDir;
    engine::Ref<engine::GameObject> lastHitEnemy;
    engine::Ref<engine::SkinnedMeshRenderer> baseMesh;
    DamagePackage duQuanDP;
    engine::Ref<engine::GameObject> hitEnemy;

    bool weaponOnActive = true;  // what the last SetWeaponOnActive asked for

    // --- Operations -------------------------------------------------------------------------
    // Arming, owner only: true arms 8 s later (a landed paratrooper), false at once.
    void SetWeaponOnActive(bool IsDownCreate);
    // Damage entry, reached by the engine message "OnHit" or called directly.
    void OnHit(const DamagePackage& dp);
    // One shot with its temperament step.
    void AttackMotion();
    // Animation-event receivers: they do nothing.
    void OnReload();
    void footStep();

    EnemyWeapon* GunInHand(int& index) const override;
};

// Registers AIMotor's configurable fields and the methods called on it by name.
void RegisterAIMotor(engine::TypeRegistry& registry);

}  // namespace game
