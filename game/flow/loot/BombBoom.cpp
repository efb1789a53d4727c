#include "game/flow/loot/BombBoom.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/CharacterControl.h"
#include "game/flow/loot/LootRoom.h"
#include "game/opponents/AIMotor.h"
#include "game/shared/DamagePackage.h"

namespace game {

namespace {

// Whether this client drives the object: it controls the object's view, or no room is joined.
bool DrivenHere(const engine::Component& c) {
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
    if (AIMotor* bot = toucher.GetComponentInParent<AIMotor>())
        if (DrivenHere(*bot) && !AlreadyHit(*bot)) {
            bot->OnHit(record);
            trace(*bot, "bot");
        }
    if (CharacterControl* character = toucher.GetComponentInParent<CharacterControl>())
        if (character->alive && character->health > 0.0f && character->IsLocalCopy() &&
            !AlreadyHit(*character)) {
            character->TakeDamage(static_cast<float>(BlastDamage), "Other");
            trace(*character, "character");
        }
}

void BombBoom::RemoveBlast() {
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
