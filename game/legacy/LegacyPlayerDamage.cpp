// LegacyPlayer: damage, health updates, the hurt arrow, death and the end screen.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/render/Renderer.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/ragdoll/RagdollReplace.h"
#include "game/character/weapons/EndScore.h"
#include "game/flow/match/GameControlReceiver.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/startup/RPCSender.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/legacy/LegacyPlayer.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"

namespace game {

namespace {

// One NaN or infinite coordinate rejects the whole point, so SetHurtUI can refuse it before it
// enters the arrow's direction test.
bool Finite(engine::Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// Works on copies and returns the new state, so the caller must store all pieces itself. At most
// one piece takes part in a hit: when a worn helmet breaks, the rest goes straight to health even
// if a vest is worn too.
LegacyPlayer::Split LegacyPlayer::SplitDamage(float damage, bool poison, bool hasHeart, float heart,
                                              bool hasArmour, float armour, bool cutHelmetRest) {
    Split out{damage, heart, armour, hasHeart, hasArmour};
    // At this point out.health is still the full damage and both pieces are as they came in, so
    // poison passes the armour without wearing it down.
    if (poison) return out;
    if (hasHeart) {
        // A hit equal to the remaining points leaves the piece worn at 0. The next hit above 0
        // then takes the other branch, breaks it and passes in full: 10 damage against 0 points
        // gives 10 to health.
        if (damage <= heart) {
            out.heart = heart - damage;
            out.health = 0;
        } else {
            out.heart = 0;
            out.hasHeart = false;
            // With cutHelmetRest it is the helmet's points that lose their fraction, not the
            // difference: 50 damage against 30.5 points gives 50 - 30 = 20 to health, without the
            // cut 19.5. The vest below is computed with the cut in both modes.
            out.health = damage - (cutHelmetRest ? std::trunc(heart) : heart);
        }
    } else if (hasArmour) {
        if (damage <= armour) {
            out.armour = armour - damage;
            out.health = 0;
        } else {
            out.armour = 0;
            out.hasArmour = false;
            out.health = damage - std::trunc(armour);
        }
    }
    return out;
}

// Three kills at rank 2 give 15 + 100 - 2 = 113. A rank that was never set (0) scores as first
// place, so no kills then give 99.
int LegacyPlayer::OnlineScore(int kills, int rank) {
    if (rank <= 0) rank = 1;
    return kills * 5 + 100 - rank;
}

// Only the owner's copy sends, so its values are the ones the other copies settle on through
// UpdateHP. The pieces and their flags travel with the health because the receiver overwrites all
// of them together.
void LegacyPlayer::SendUpdateHP(const std::string& killer) {
    if (mode_ == LegacyMode::Offline) return;  // offline nothing is sent: the values are the player's
    if (!IsMine()) return;
    RPCSender::CallRPC(photonView.Get(), this, &LegacyPlayer::UpdateHP, RemoteTarget::All, Hp, arHp, heartHP,
                       hasArmour, hasHeart, killer);
}

void LegacyPlayer::TakeDamage(float damage) {
    if (!IsMine()) return;
    if (mode_ == LegacyMode::Offline) {
        // The two-argument overload is the offline entry, so damage without a killer passes its
        // range check as well. "Other" is the name Die treats as no killer online.
        TakeDamage(damage, "Other");
        return;
    }
    ApplyDamage(damage, "Other");
}

void LegacyPlayer::TakeDamage(float Damage, const std::string& KillerName) {
    // The finite test must stand on its own, since NaN compares false with both bounds. Negative
    // damage has to be refused because SplitDamage subtracts it, which would add points to a piece
    // or to health.
    if (!std::isfinite(Damage) || Damage < 0 || Damage > kMaxWireDamage ||
        KillerName.size() > kMaxNameBytes) {
        engine::LogWarning(
            "PlayerMoveControl: \"TakeDamage\" refused: damage outside 0-10000 or a long name");
        return;
    }
    ApplyDamage(Damage, KillerName);
}

// Offline a fatal hit runs Die from here. Online this only lowers the local values: a copy that is
// not the owner's changes its own numbers until the next UpdateHP replaces them, and the death
// waits for UpdateHP on each copy.
void LegacyPlayer::ApplyDamage(float amount, const std::string& killer) {
    if (isDeath) return;  // a dead copy ignores damage
    // While the match controller is waiting, hits are dropped entirely; nothing is stored up for
    // later.
    if (MatchControllerBase* c = Controller(); c && c->isWait) return;
    const Split split =
        SplitDamage(amount, inPoison, hasHeart, heartHP, hasArmour, arHp, mode_ == LegacyMode::Offline);
    hasHeart = split.hasHeart;
    hasArmour = split.hasArmour;
    HeartHP(split.heart);
    ArHp(split.armour);
    if (mode_ == LegacyMode::Offline) {
        KillerText = killer;
        SetHp(Hp - split.health);
    } else {
        Hp -= split.health;
    }
    // Traced before the death check, so the record of the fatal hit comes ahead of legacy_death.
    Trace("legacy_damage", {{"player", ViewId()},
                            {"damage", amount},
                            {"killer", killer},
                            {"hp", Hp},
                            {"armour", arHp},
                            {"helmet", heartHP}});
    if (mode_ == LegacyMode::Offline) {
        if (Hp <= 0) Die(killer);
        return;
    }
    SendUpdateHP(killer);
}

void LegacyPlayer::SetHurtUI(engine::Vector3 Pos) {
    if (!Finite(Pos)) {
        engine::LogWarning("PlayerMoveControl: \"SetHurtUI\" refused: a point that is not finite");
        return;
    }
    if (!IsMine()) return;
    GameOnThePadPanel* hud = Hud();
    engine::Transform& t = transform();
    if (hud) switch (PhotonCharacterView::HurtArrowFor(t.forward(), t.right(), t.position(), Pos)) {
            case PhotonCharacterView::HurtArrow::Up:
                hud->SetUpHurtOn();
                break;
            case PhotonCharacterView::HurtArrow::Down:
                hud->SetDownHurtOn();
                break;
            case PhotonCharacterView::HurtArrow::Left:
                hud->SetLeftHurtOn();
                break;
            case PhotonCharacterView::HurtArrow::Right:
                hud->SetRightHurtOn();
                break;
            case PhotonCharacterView::HurtArrow::None:
                break;
        }
    // The blood does not depend on the arrow or the HUD: it also appears when the direction test
    // answers None.
    if (hurtPos) Blood(hurtPos->position(), hurtPos->rotation());
}

void LegacyPlayer::SetHurtUI() {
    if (hurtTarget) SetHurtUI(hurtTarget->position());
}

// Takes over the sender's values instead of subtracting, so a repeated update changes nothing
// further. Health is capped at maxHp but has no lower bound, because 0 or less is what starts the
// death. The pieces are held to 0-300, the top being the points of a level 3 piece.
void LegacyPlayer::UpdateHP(float HP, float ArHP, float HeartHp, bool HasArmour, bool HasHeart,
                            const std::string& HurtTargetName) {
    if (!std::isfinite(HP) || !std::isfinite(ArHP) || !std::isfinite(HeartHp) ||
        HurtTargetName.size() > kMaxNameBytes) {
        engine::LogWarning(
            "PlayerMoveControl: \"UpdateHP\" refused: a value that is not finite or a long name");
        return;
    }
    if (isDeath) return;  // a dead copy ignores health updates: the death runs once
    Hp = std::min(HP, maxHp);
    armourMaxHP = std::max(armourMaxHP, ArHP);
    heartMaxHP = std::max(heartMaxHP, HeartHp);
    ArHp(std::clamp(ArHP, 0.0f, 300.0f));
    HeartHP(std::clamp(HeartHp, 0.0f, 300.0f));
    hasArmour = HasArmour;
    hasHeart = HasHeart;
    // Stored before Die because EndPanel later shows this text as the caption, unless the player
    // came first.
    KillerText = HurtTargetName;
    if (GameOnThePadPanel* hud = Hud(); hud && hud->playerHpSlider && maxHp > 0)
        hud->playerHpSlider->SetFillAmount(Hp / maxHp);
    if (Hp > 0) return;
    Die(HurtTargetName);
}

// Both branches set isDeath, which shuts out further damage and a second death, and start
// DeathWait before disabling the component. The end screen depends on that routine still running
// while the component is disabled.
void LegacyPlayer::Die(const std::string& killer) {
    if (isDeath) return;
    engine::Animator* ani = playerAni.Get();
    if (mode_ == LegacyMode::Offline) {
        // Kill line: the enemy that hurt the player last, named in the feed.
        if (hurtTarget) {
            Enemy* enemy = hurtTarget->gameObject().GetComponent<Enemy>();
            if (GameOnThePadPanel* hud = Hud(); hud && enemy)
                hud->SetKillReport(enemy->enemyName, playerName, 2);
        }
        SetHp(0);
        if (ani) {
            AnimBool(anim_.Death, true);
            AnimInt(anim_.WeaponType_int, -1);
        }
        HideModel(useWeaponID);
        isDeath = true;
        canShoot = false;
        SingledModeContraled* offline = SingledModeContraled::Instance().Get();
        Trace("legacy_death", {{"player", 0},
                               {"killer", killer},
                               {"rank", offline ? static_cast<int>(offline->AliveCount()) : 0},
                               {"alive", offline ? offline->AliveCount() : 0.0f}});
        StartRoutine(DeathWait(), "DeathWait");
        SetEnabled(false);
        return;
    }
    SrealControlSyem* online = SrealControlSyem::Instance().Get();
    // 1. Kill line on the victim's own copy, for a named killer only.
    if (IsMine() && !killer.empty() && killer != "Other" && online)
        online->SetKillReport(killer, playerName, 0);
    // 2. Kill credit on the shooter's client.
    if (LegacyPlayer* credited = lastHitEnemy.Get()) credited->AddKillCount();
    // 3. The death itself.
    Hp = 0;
    HideModel(useWeaponID);
    AnimInt(anim_.WeaponType_int, -1);
    isDeath = true;
    canShoot = false;
    StartRoutine(DeathWait(), "DeathWait");
    if (online) {
        // Taken out of the list before the search for the killer below, so the victim's own entry
        // cannot match the killer's name.
        auto& list = online->playerObjList;
        list.erase(std::remove_if(
                       list.begin(), list.end(),
                       [&](const engine::Ref<engine::GameObject>& o) { return o.Get() == &gameObject(); }),
                   list.end());
        // The rank must be read before the master lowers the count. With 12 alive the victim ranks
        // 12th, then the master sets 11 and sends it; the trace below then shows rank 12 and alive
        // 11 on the master.
        rank = static_cast<int>(online->AliveCount());
        if (SrealControlSyem::IsMasterClient()) {
            online->AliveCount(online->AliveCount() - 1);
            online->SendAliveCount();
        }
    }
    // The object itself has to stay until DeathWait has finished, so only its renderers, inactive
    // children included, are switched off.
    for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(true))
        r->SetEnabled(false);
    // The death body, pushed away from the killer when the killer is still listed.
    if (online && !deathBody && modelIndex >= 0 &&
        modelIndex < static_cast<int>(online->enemyDeathPrefabs.size())) {
        engine::GameObject* killerObject = nullptr;
        for (auto& entry : online->playerObjList) {
            engine::GameObject* o = entry.Get();
            if (!o) continue;
            AIMotor* bot = o->GetComponent<AIMotor>();
            LegacyPlayer* other = o->GetComponent<LegacyPlayer>();
            if ((bot && bot->AIID == killer) || (other && other->playerName == killer)) {
                killerObject = o;
                break;
            }
        }
        // The body is created only when a listed bot or player carries the killer's name, since
        // the push needs a position to point away from. A death by "Other" normally leaves no
        // body.
        if (killerObject) {
            engine::GameObject* body =
                GetContext().Instantiate(online->enemyDeathPrefabs[static_cast<size_t>(modelIndex)],
                                         transform().position(), transform().rotation());
            if (body) {
                deathBody = body;
                // The direction is scaled to length 1.5 whatever the distance, then lifted by 1.5.
                // A victim 3 units along x from the killer, at the same height, gets (1.5, 1.5,
                // 0).
                engine::Vector3 push =
                    (body->transform().position() - killerObject->transform().position()).Normalized() *
                        1.5f +
                    engine::Vector3::up() * 1.5f;
                if (RagdollReplace* ragdoll = body->GetComponent<RagdollReplace>())
                    ragdoll->CopyTransformsRecurse(push);
            }
        }
    }
    if (GameControlReceiver* relay = GameControlReceiver::_instance().Get()) {
        auto& names = relay->useNameList;
        if (auto it = std::find(names.begin(), names.end(), playerName); it != names.end()) names.erase(it);
    }
    Trace("legacy_death", {{"player", ViewId()},
                           {"killer", killer},
                           {"rank", rank},
                           {"alive", online ? online->AliveCount() : 0.0f}});
    SetEnabled(false);
}

engine::Routine LegacyPlayer::DeathWait() {
    co_await engine::Wait::Seconds(2.0f);
    DeathEvent();
}

// Online only the owner's copy goes past the IsMine test. It destroys the networked object while
// still in the room, because EndPanel ends by disconnecting.
void LegacyPlayer::DeathEvent() {
    GameOnThePadPanel* hud = Hud();
    if (mode_ == LegacyMode::Offline) {
        if (hud) hud->SetDeathpanel();
        EndPanel();
        if (SingledModeContraled* offline = SingledModeContraled::Instance().Get())
            offline->AliveCount(offline->AliveCount() - 1);
        return;
    }
    if (!IsMine()) return;
    if (net::NetworkService* service = net::NetworkService::Of(GetContext()); service && RPCSender::InRoom())
        service->Destroy(gameObject());
    if (hud) hud->SetDeathpanel();
    EndPanel();
}

void LegacyPlayer::EndPanel() {
    // The score report, the match_end trace and the disconnect must happen once, so a second call
    // returns at once.
    if (endShown_) return;
    endShown_ = true;
    EndScore s;
    s.kills = killCount;
    s.killScore = killCount * 5;
    MatchControllerBase* controller = Controller();
    if (mode_ == LegacyMode::Online) {
        if (rank <= 0) rank = 1;
        s.rank = rank;
        s.rankScore = static_cast<float>(100 - rank);
        s.total = OnlineScore(killCount, rank);
        if (rank == 1) KillerText = "Winner";
        s.isFirst = rank == 1;
    } else {
        // Offline the rank is the alive count with the player still in it: 8 alive and 2 kills
        // give rank 8 and 10 + 92 = 102 points. Without a controller the count is taken as 1,
        // which is first place.
        const float alive = controller ? controller->AliveCount() : 1.0f;
        s.rank = static_cast<int>(alive);
        s.rankScore = 100 - alive;
        s.total = killCount * 5 + static_cast<int>(100 - alive);
        if (alive <= 1) KillerText = "Winner";
        // "Winner" at alive <= 1 also marks the first place.
        s.isFirst = alive <= 1;
    }
    s.reward = s.total;
    s.caption = KillerText;
    if (GameOnThePadPanel* hud = Hud()) WriteEndScore(*hud, s, mode_ == LegacyMode::Offline);
    SendToAndroid::Instance().SendToAndroidWithStatisticInfo(s.total, s.total);
    if (controller) {
        controller->getMoney = static_cast<float>(s.reward);
        controller->killSource = static_cast<float>(killCount);
        // Only ever raised here; a lower place leaves the controller's flag as it was.
        if (s.isFirst) controller->isFirst = true;
    }
    Trace("match_end", {{"player", playerName},
                        {"mode", mode_ == LegacyMode::Online ? "online" : "offline"},
                        {"rank", s.rank},
                        {"kills", s.kills},
                        {"killScore", s.killScore},
                        {"rankScore", s.rankScore},
                        {"score", s.total},
                        {"reward", s.reward},
                        {"caption", s.caption},
                        {"winner", s.caption == "Winner"},
                        {"legacy", true}});
    AnimFloat(anim_.Speed, 0);
    // Online the match ends by leaving the room; offline the object stays in the scene and only
    // this component stops.
    if (mode_ == LegacyMode::Online) {
        if (net::NetworkService* service = net::NetworkService::Of(GetContext());
            service && RPCSender::InRoom())
            service->Disconnect();
    } else {
        SetEnabled(false);
    }
}

// --- Poison ---------------------------------------------------------------------------------------

void LegacyPlayer::Poison() {
    const float now = GetContext().Time().time;
    // nextPoison is kept when the player leaves the poison, so stepping out and back in does not
    // bring the next tick forward. It starts at 0, so the first contact hurts at once.
    if (!inPoison || now <= nextPoison) return;
    // Counted from the current time, not from the missed due time, so a long frame costs one tick
    // and not several.
    nextPoison = now + poisonTime;
    if (mode_ == LegacyMode::Offline)
        TakeDamage(posionDamage, "Other");
    else
        TakeDamage(posionDamage);
}

}  // namespace game
