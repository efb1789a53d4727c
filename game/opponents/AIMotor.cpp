#include "game/opponents/AIMotor.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "game/opponents/guns/EnemyWeapon.h"
#include "game/opponents/paratroopers/EnemyCreatTrigger.h"
#include "game/opponents/paths/AIWayPaths.h"

namespace game {

AIMotor::AIMotor() = default;
AIMotor::~AIMotor() = default;

void AIMotor::SetWeaponOnActive(bool IsDownCreate) {
    weaponOnActive = IsDownCreate;
}

void AIMotor::OnHit(const DamagePackage& dp) {
    if (HP <= 0) return;
    HP -= dp.Damage;
}

void AIMotor::AttackMotion() {}

void AIMotor::OnReload() {}

void AIMotor::footStep() {}

EnemyWeapon* AIMotor::GunInHand(int& index) const {
    if (weaponModelIndex < 0 || weaponModelIndex >= static_cast<int>(weaponModels.size())) return nullptr;
    EnemyWeapon* gun = weaponModels[static_cast<size_t>(weaponModelIndex)].Get();
    if (gun) index = weaponModelIndex;
    return gun;
}

void RegisterAIMotor(engine::TypeRegistry& reg) {
    reg.Component<AIMotor>("AIMotor")
        .Field("ModelID", &AIMotor::ModelID)
        .Field("shootPoint", &AIMotor::shootPoint)
        .Field("bloodFX", &AIMotor::bloodFX)
        .Field("weaponModels", &AIMotor::weaponModels)
        .Field("patrolTargetDis", &AIMotor::patrolTargetDis)
        .Field("searchTargetDis", &AIMotor::searchTargetDis);
    reg.Method<&AIMotor::OnHit>("OnHit");
    reg.Method<&AIMotor::OnReload>("OnReload");
    reg.Method<&AIMotor::footStep>("footStep");
}

}  // namespace game
