/*
 * Deals a blast's damage to what enters its trigger, then removes the blast after a delay. Each
 * contact goes through five victim tests in turn with no early exit, so one collider can hurt more
 * than one victim. The tests share the list of victims already hurt, which lasts as long as the
 * blast. Start schedules RemoveBlast by name, so the registration at the end must use the same
 * string.
 */
#include "game/flow/loot/BombBoom.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/CharacterControl.h"
#include "game/character/vehicles/HorseControl.h"
#include "game/character/vehicles/TransportationBase.h"
#include "game/flow/loot/LootRoom.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/enemies/EnemyBase.h"
#include "game/shared/DamagePackage.h"

namespace game {

namespace {

// Whether this client drives the object: it controls the object's view, or no room is joined.
bool DrivenHere(const engine::Component& c) {
    // Without a room no view is needed. In a room the view may sit on a parent, and an object with
    // no view counts as not driven here, so it takes no damage.
    if (!loot::InRoom()) return true;
    const net::NetworkView* view = c.gameObject().GetComponentInParent<net::NetworkView>();
    return view && view->isMine();
}

}  // namespace

void BombBoom::Awake() {
    hit_.reserve(8);
}

void BombBoom::Start() {
    Invoke("RemoveBlast", LifeSeconds);
}

// Tests and records in one step: the first call for a victim returns false and adds it, later
// calls return true. It must stay last in each condition, or a victim refused for another reason
// would be marked as hurt and skipped at its next contact.
bool BombBoom::AlreadyHit(const engine::Component& victim) {
    if (std::find(hit_.begin(), hit_.end(), &victim) != hit_.end()) return true;
    hit_.push_back(&victim);
    return false;
}

void BombBoom::OnTriggerEnter(engine::Collider& other) {
    if (engine::AudioSource* audio = GetComponent<engine::AudioSource>())
        audio->volume = engine::PlayerPrefs::GetFloat("Volume", 0.0f);
    engine::GameObject& toucher = other.gameObject();
    DamagePackage record;
    record.Position = toucher.transform().position();
    record.Direction = engine::Vector3::zero();
    record.Normal = transform().forward();
    record.Damage = BlastDamage;
    record.ID = "Other";
    auto trace = [&](const engine::Component& victim, const char* type) {
        engine::Context::Current().Trace().Emit("blast_hit", {{"blast", loot::ViewIdOf(gameObject())},
                                                              {"victim", victim.gameObject().name()},
                                                              {"victimType", type},
                                                              {"damage", BlastDamage}});
    };
    // Used for both the character and the rider test, so a player reached first directly and then
    // through a horse is hurt once.
    auto hurtsCharacter = [&](CharacterControl& c) {
        return c.alive && c.health > 0.0f && c.IsLocalCopy() && !AlreadyHit(c);
    };
    if (AIMotor* bot = toucher.GetComponentInParent<AIMotor>())
        if (bot->HP > 0 && DrivenHere(*bot) && !AlreadyHit(*bot)) {
            bot->OnHit(record);
            trace(*bot, "bot");
        }
    if (EnemyBase* enemy = toucher.GetComponentInParent<EnemyBase>())
        if (enemy->HP() > 0 && DrivenHere(*enemy) && !AlreadyHit(*enemy)) {
            enemy->TakeDamage(static_cast<float>(BlastDamage));
            trace(*enemy, "enemy");
        }
    if (CharacterControl* character = toucher.GetComponentInParent<CharacterControl>())
        if (hurtsCharacter(*character)) {
            character->TakeDamage(static_cast<float>(BlastDamage), "Other");
            trace(*character, "character");
        }
    if (TransportationBase* vehicle = toucher.GetComponentInParent<TransportationBase>())
        if (DrivenHere(*vehicle) && !AlreadyHit(*vehicle)) {
            // The message goes to the touched object, while the once-only check is keyed on the
            // vehicle, so a second collider of the same vehicle sends nothing.
            toucher.SendMessage("TakeDamage", engine::Value(BlastDamage));
            trace(*vehicle, "vehicle");
        }
    // The damage goes to the rider alone; a horse without one is left as it is.
    if (HorseControl* horse = toucher.GetComponentInParent<HorseControl>())
        if (CharacterControl* rider = horse->_charCon.Get())
            if (hurtsCharacter(*rider)) {
                rider->TakeDamage(static_cast<float>(BlastDamage), "Other");
                trace(*rider, "rider");
            }
}

void BombBoom::RemoveBlast() {
    // Runs on every copy, since control of the view is checked only now. In a room the copies that
    // don't control it do nothing and leave the removal to the one that does.
    net::NetworkService* room = loot::ServiceInRoom();
    if (!room) {
        engine::Context::Current().Destroy(gameObject());
        return;
    }
    net::NetworkView* view = GetComponent<net::NetworkView>();
    if (view && view->isMine()) room->Destroy(gameObject());
}

void RegisterBombBoom(engine::TypeRegistry& reg) {
    reg.Component<BombBoom>("BombBoom");
    reg.Method<&BombBoom::RemoveBlast>("RemoveBlast");
}

}  // namespace game
