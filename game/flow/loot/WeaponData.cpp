/*
 * Decides who gets a loot item when several players reach for it. Trigger contacts put the item on
 * the pick list of a character; Claim then hides it and sends ItemDestroy to all, where the master
 * grants the first valid claim, announces it through ItemTaken and removes the object. The
 * winner's copy hands the item over in Taken, while a losing claimer is told that its claim ended.
 * `claimed_` and the two claimer references belong to the claiming client; `granted_` belongs to
 * whoever judges, which is the client itself outside a room.
 */
#include "game/flow/loot/WeaponData.h"

#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Collider.h"
#include "game/character/CharacterControl.h"
#include "game/flow/loot/LootRoom.h"
#include "game/flow/startup/RPCSender.h"
#include "game/legacy/LegacyPlayer.h"

namespace game {

namespace {

net::NetworkView* ViewOf(const engine::Component& c) {
    return c.gameObject().GetComponent<net::NetworkView>();
}

// The character of the local player (in a room) or any character (offline) behind a collider.
CharacterControl* LocalCharacterOf(engine::Collider& other) {
    // In a room, other players' characters also touch the item here, but just the one this client
    // controls may list it. A view without an owner is refused even if `isMine` holds.
    CharacterControl* character = other.gameObject().GetComponent<CharacterControl>();
    if (!character || !loot::InRoom()) return character;
    net::NetworkView* view = ViewOf(*character);
    return view && view->HasOwner() && view->isMine() ? character : nullptr;
}

}  // namespace

void WeaponData::OnTriggerEnter(engine::Collider& other) {
    if (CharacterControl* character = LocalCharacterOf(other)) {
        // Remembered so that OnDestroy can take the item off the list when no exit event comes.
        listedBy_ = character;
        character->AddPickList(*this);
    }
}

void WeaponData::OnTriggerExit(engine::Collider& other) {
    if (CharacterControl* character = LocalCharacterOf(other)) {
        // Another character leaving must not clear the record of the one that still lists the
        // item.
        if (listedBy_.Get() == character) listedBy_ = nullptr;
        character->RemovePickList(*this);
    }
}

void WeaponData::OnDestroy() {
    // Taken by someone else or removed with its scene: it leaves the list it is in, so the head
    // of a pick list is never a destroyed item.
    if (CharacterControl* character = listedBy_.Get()) character->RemovePickList(*this);
}

// The claimer has to be stored before the call goes out: outside a room ItemDestroy goes straight
// on to Taken, which reads it.
void WeaponData::Claim(CharacterControl& by) {
    claimer_ = &by;
    claimed_ = true;
    DestroyThisThing();
}

void WeaponData::Claim(LegacyPlayer& by) {
    legacyClaimer_ = &by;
    claimed_ = true;
    DestroyThisThing();
}

void WeaponData::DestroyThisThing() {
    // Hidden at once so the player sees the pick without waiting for the master. In a room the
    // timer brings the item back if no answer arrives.
    gameObject().SetActive(false);
    if (loot::InRoom()) Invoke("GiveUpClaim", ClaimTimeout);
    RPCSender::CallRPC(ViewOf(*this), this, &WeaponData::ItemDestroy, RemoteTarget::All);
}

// Runs on every client in the room, but only the master judges. The claim carries no data: who
// claims is read from the call's sender, and the item's place from the master's own copy.
void WeaponData::ItemDestroy() {
    net::NetworkService* room = loot::ServiceInRoom();
    if (!room) {
        // Offline the one client judges its own pick at once.
        if (granted_) return;
        granted_ = true;
        Taken();
        engine::Context::Current().Destroy(gameObject());
        return;
    }
    if (!room->Session().IsMasterClient()) return;  // the master's removal reaches this copy
    const net::NetworkService::CallSender* call = room->CurrentCall();
    // 0 stands for no known sender, and both reach tests below refuse it.
    int actor = call ? call->actor : 0;
    // The first valid claim wins. A refused claim leaves `granted_` false, so the item stays open
    // to others.
    if (granted_) {
        engine::LogInfo("WeaponData.ItemDestroy: a later claim by " + std::to_string(actor) + " on \"" +
                        gameObject().name() + "\" dropped");
        return;
    }
    CharacterControl* claimant = ClaimantInReach(actor);
    if (!claimant && !LegacyClaimantInReach(actor)) {
        engine::LogWarning("WeaponData.ItemDestroy: claim by " + std::to_string(actor) + " on \"" +
                           gameObject().name() + "\" refused: no live character of that player within reach");
        return;
    }
    granted_ = true;
    // Set for a CharacterControl claimant alone; a legacy player's pick grants no allowance.
    if (claimant) claimant->dropAllowance = CharacterControl::kDropsPerPickup;
    // The result goes out before the removal, because the claiming copies must still exist to
    // receive it.
    RPCSender::CallRPC(ViewOf(*this), this, &WeaponData::ItemTaken, RemoteTarget::All, actor);
    room->Destroy(gameObject());
}

// Looks for a living character of the claiming player within ClaimReach of the item, using
// positions as the master has them. A character that is too far off does not end the search, as
// the player may own another.
CharacterControl* WeaponData::ClaimantInReach(int actor) const {
    if (actor == 0) return nullptr;
    engine::Vector3 here = transform().position();
    for (CharacterControl* c : engine::Context::Current().FindObjectsOfType<CharacterControl>(true)) {
        net::NetworkView* view = ViewOf(*c);
        if (!view || view->OwnerId() != actor || !c->alive || c->health <= 0.0f) continue;
        if (engine::Vector3::Distance(c->transform().position(), here) <= ClaimReach) return c;
    }
    return nullptr;
}

bool WeaponData::LegacyClaimantInReach(int actor) const {
    if (actor == 0) return false;
    engine::Vector3 here = transform().position();
    for (LegacyPlayer* p : engine::Context::Current().FindObjectsOfType<LegacyPlayer>(true)) {
        net::NetworkView* view = p->photonView.Get();
        if (!view || view->OwnerId() != actor || p->isDeath || p->Hp <= 0.0f) continue;
        if (engine::Vector3::Distance(p->transform().position(), here) <= ClaimReach) return true;
    }
    return false;
}

// Ends the wait on clients with an open claim; the others return at `claimed_`. An answer that
// comes after GiveUpClaim is ignored in the same way, since the claim is already cleared.
void WeaponData::ItemTaken(int actor) {
    net::NetworkService* room = loot::ServiceInRoom();
    if (!room) return;
    if (!claimed_) return;
    // Without this the timer could still fire GiveUpClaim before the item is removed.
    CancelInvoke("GiveUpClaim");
    if (actor == room->Session().LocalActor()) {
        Taken();
        return;
    }
    // Another player took it: this client's claim is over; the item's removal follows.
    claimed_ = false;
    legacyClaimer_ = nullptr;
    CharacterControl* claimer = claimer_.Get();
    claimer_ = nullptr;
    if (claimer) claimer->ClaimEnded(*this);
}

// Each claimer reference is cleared before its owner is called, so a call back into this item
// finds no claim left to pay out twice.
void WeaponData::Taken() {
    claimed_ = false;
    if (LegacyPlayer* legacy = legacyClaimer_.Get()) {
        legacyClaimer_ = nullptr;
        legacy->TakeItem(gameObject());
    }
    CharacterControl* claimer = claimer_.Get();
    claimer_ = nullptr;
    if (claimer) claimer->TakeClaimedItem(*this);
}

// Runs when ClaimTimeout passes without an answer. The claimer is released first, then the item is
// shown again and can be claimed anew.
void WeaponData::GiveUpClaim() {
    if (!claimed_) return;
    claimed_ = false;
    legacyClaimer_ = nullptr;
    CharacterControl* claimer = claimer_.Get();
    claimer_ = nullptr;
    if (claimer) claimer->ClaimEnded(*this);
    engine::LogInfo("WeaponData: the claim on \"" + gameObject().name() + "\" went unanswered; shown again");
    gameObject().SetActive(true);
}

void WeaponData::SetPropHP(float propHP_) {
    // The finite test is needed because NaN fails both range comparisons and would pass. 0 and
    // MaxPoints themselves are accepted.
    if (!std::isfinite(propHP_) || propHP_ < 0.0f || propHP_ > MaxPoints) {
        engine::LogWarning("WeaponData.SetPropHP: refused points outside 0-300");
        return;
    }
    propHP = propHP_;
}

void WeaponData::SetDataValue(int bulletCount_, int useBullet_) {
    // Both counts are checked before either is stored, so a refused call leaves the old pair
    // whole.
    if (bulletCount_ < 0 || bulletCount_ > MaxCount || useBullet_ < 0 || useBullet_ > MaxCount) {
        engine::LogWarning("WeaponData.SetDataValue: refused ammunition outside 0-9999");
        return;
    }
    useBullet = useBullet_;
    bulletCount = bulletCount_;
}

void RegisterWeaponData(engine::TypeRegistry& reg) {
    using engine::ReceivePolicy;
    reg.Component<WeaponData>("WeaponData")
        .Field("weaponName", &WeaponData::weaponName)
        .Field("weaponLevel", &WeaponData::weaponLevel)
        .Field("propHP", &WeaponData::propHP)
        .Field("weaponID", &WeaponData::weaponID)
        .Field("spriteIndex", &WeaponData::spriteIndex)
        .Field("weaponDamage", &WeaponData::weaponDamage)
        .Field("fireTime", &WeaponData::fireTime)
        .Field("useBullet", &WeaponData::useBullet)
        .Field("bulletCount", &WeaponData::bulletCount)
        .Field("isBulletBox", &WeaponData::isBulletBox);
    // Any player may send a claim, since ItemDestroy judges it itself. The result and the value
    // setters are taken from the master alone.
    reg.Remote<&WeaponData::ItemDestroy>("ItemDestroy", ReceivePolicy::AnySender);
    reg.Remote<&WeaponData::ItemTaken>("ItemTaken", ReceivePolicy::MasterOnly);
    reg.Remote<&WeaponData::SetPropHP>("SetPropHP", ReceivePolicy::MasterOnly);
    reg.Remote<&WeaponData::SetDataValue>("SetDataValue", ReceivePolicy::MasterOnly);
    // Invoke and CancelInvoke refer to this method by its name, so the string here must match
    // theirs.
    reg.Method<&WeaponData::GiveUpClaim>("GiveUpClaim");
}

}  // namespace game
