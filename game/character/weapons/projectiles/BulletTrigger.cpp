/*
 * Turns a trigger contact into damage, choosing the path by the tag of the touched object. Bots
 * get a message carrying a DamagePackage, while characters get a direct TakeDamage call. Both
 * credit curPlayerName, so it must be set before the first contact: the check that spares the
 * owner compares against it.
 */
#include "game/character/weapons/projectiles/BulletTrigger.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/character/CharacterControl.h"
#include "game/opponents/AIMotor.h"
#include "game/shared/DamagePackage.h"

namespace game {

void BulletTrigger::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag("Enemy"))
        if (AIMotor* bot = object.GetComponent<AIMotor>(); bot && bot->HP >= 1) {
            DamagePackage dp{other.transform().position(),
                             engine::Vector3::zero(),
                             transform().forward(),
                             BlastDamage,
                             curPlayerName,
                             std::string()};
            object.SendMessage("OnHit", engine::Value::Custom(dp));
        }
    if (object.CompareTag("Player"))
        if (CharacterControl* character = object.GetComponent<CharacterControl>();
            character && character->health > 0 && character->playerName != curPlayerName)
            character->TakeDamage(static_cast<float>(BlastDamage), curPlayerName);
}

void RegisterBulletTrigger(engine::TypeRegistry& reg) {
    reg.Component<BulletTrigger>("BulletTrigger").Field("curPlayerName", &BulletTrigger::curPlayerName);
    // Makes Init callable by name; RPGBullet calls it directly instead.
    reg.Method<&BulletTrigger::Init>("Init");
}

}  // namespace game
