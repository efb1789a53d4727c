// CharacterControl: damage, the hurt arrow request, poison, kills, death and the end panels.
//
// Choices, where the character's damage and death are made safe:
// - TakeDamage ignores a damage that is negative or not finite, and anything while the character
//   is at 0 health or less; `killerName` (and the online controller's `HurtTargetName`) change
//   only when the damage applies, so a poison tick after the death cannot rename the killer.
// - A death runs once per copy: the first received health at or below 0 runs it and later ones
//   find `alive` false, so two shooters in one latency window lower the alive count once, send
//   one kill-feed line and open one end panel.
// - The end panels compute the score, report it to the host application and set the reward
//   once per character; a later call only shows the panel again.
// - The death box holds only paths built here from known names: "GameProps/Weapons/" and the
//   weapon model's object name, the scope template of a level 0-2, "GameProps/Props/" and the
//   name of a vest or helmet template.
// - A death ends a reload in progress.
//
// Trace: `damage` {view, name, source, amount, helmet, vest, health} on the client that applies
// a damage, each of helmet, vest and health as [before, after]; `death` {view, name, killer,
// rank, local, alive} on every copy (alive: the alive count after the death); `kill_credit`
// {view, name, kills} on the local copy; `match_end` {player, mode, rank, kills, killScore,
// rankScore, score, reward, caption, winner} when an end panel is filled.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/camera/HandPlacement.h"
#include "game/character/vehicles/BikeControl.h"
#include "game/character/weapons/EndScore.h"
#include "game/character/weapons/effects/RandomFakeImpact.h"
#include "game/character/weapons/pools/FXPoolManager.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/startup/RPCSender.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"

namespace game {

namespace {

int ViewIdOf(const net::NetworkView* view) {
    return view ? view->ViewId() : 0;
}

const char* ScopeTemplate(int level) {
    switch (level) {
        case 0:
            return "GameProps/Props/Aimpoint2X";
        case 1:
            return "GameProps/Props/Aimpoint4X";
        case 2:
            return "GameProps/Props/Aimpoint6X";
        default:
            return nullptr;
    }
}

std::string Text(int v) {
    return engine::FormatInt(v);
}

}  // namespace

void CharacterControl::TakeDamage(float damage, const std::string& KillerName) {
    engine::Context& ctx = GetContext();
    const std::string& scene = ctx.ActiveScene().name;
    if (scene == "WaitScene" || scene == "WaitScene_Offline") return;
    if (!std::isfinite(damage) || damage < 0) return;
    if (!(health > 0)) return;
    killerName = KillerName;
    SrealControlSyem* online = SrealControlSyem::Instance().Get();
    if (online && IsLocalCopy()) online->HurtTargetName = KillerName;
    const float helmetBefore = heart, vestBefore = armour, healthBefore = health;
    const bool poison = KillerName == "posion";
    if (!poison) {
        PlayInjuredSound();
        float rest = damage - heart;
        heart -= damage;
        if (heart < 0) {
            heart = 0;
            float rest2 = rest - armour;
            armour = std::max(0.0f, armour - rest);
            if (rest2 > 0) health -= rest2;
        }
    } else {
        health -= damage;
    }
    if (ctx.Trace().Enabled())
        ctx.Trace().Emit("damage", {{"view", ViewIdOf(NetView())},
                                    {"name", playerName},
                                    {"source", KillerName},
                                    {"amount", damage},
                                    {"helmet", {helmetBefore, heart}},
                                    {"vest", {vestBefore, armour}},
                                    {"health", {healthBefore, health}}});
    if (_photonChar) {
        _photonChar->PUNUpdateHP();
        _photonChar->PUNUpdateArmour();
        _photonChar->PUNSetArmourStatus(armourLevelNum, true);
        _photonChar->PUNSetHeartStatus(heartLevelNum, true);
        _photonChar->PUNUpdateHeart();
        _photonChar->PUNBloodEffect();
    }
    if (poison) PlayInjuredSound();
}

void CharacterControl::SetHurtUI(engine::Vector3 Pos) {
    if (_photonChar) _photonChar->PUNSetHurtUI(Pos);
}

void CharacterControl::FakeFX() {
    RPCSender::CallRPC(NetView(), this, &CharacterControl::FakeAttack, RemoteTarget::All);
}

void CharacterControl::FakeAttack() {
    if (!IsLocalCopy()) return;
    // The near-miss marks component of the character, taken once.
    if (!RandomFakeImpact) RandomFakeImpact = GetComponent<game::RandomFakeImpact>();
    if (RandomFakeImpact) RandomFakeImpact->GetFakePos();
}

void CharacterControl::BloodEffect() {
    if (bloodFX.empty()) return;
    engine::GameObject* blood = FXPoolManager::GetInstance().FXInstantiate(bloodFX);
    if (!blood) return;
    blood->transform().SetPosition(bloodPos ? bloodPos->position() : transform().position());
    blood->transform().SetRotation(engine::Quaternion::LookRotation(transform().forward()));
}

void CharacterControl::PlayInjuredSound() {
    if (m_AudioSource && InjuredSound) m_AudioSource->PlayOneShot(InjuredSound);
}

void CharacterControl::AddKillCount() {
    KillCount = static_cast<uint8_t>(KillCount + 1);
    if (!IsLocalCopy()) return;
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) hud->SetKillText(Text(KillCount));
    engine::TraceWriter& trace = GetContext().Trace();
    if (trace.Enabled())
        trace.Emit("kill_credit",
                   {{"view", ViewIdOf(NetView())}, {"name", playerName}, {"kills", KillCount}});
}

void CharacterControl::SetPosionTimer(float TimerValue, float PosionDamage) {
    posionTimer = TimerValue;
    posionDamage = PosionDamage;
    if (!IsLocalCopy()) return;
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) {
        if (TimerValue <= 1)
            hud->SetPosionOn();
        else
            hud->SetPosionOff();
    }
}

// --- Death ---------------------------------------------------------------------------------------

void CharacterControl::Death() {
    if (!alive) return;  // once per copy
    engine::Context& ctx = GetContext();
    const bool mine = IsLocalCopy();
    SrealControlSyem* online = SrealControlSyem::Instance().Get();
    if (online) {
        rank = static_cast<int>(online->AliveCount());
        LeavePlayerList();
        if (mine) FillDeathBox();
        online->AliveCount(online->AliveCount() - 1);
        online->SendAliveCount();
        if (mine && !killerName.empty() && killerName != "Other")
            online->SetKillReport(killerName, playerName, 0);
    }
    DoInvoke(&CharacterControl::DeathEvent, kDeathEventDelay);
    alive = false;
    Die();
    if (online && mine) {
        if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) hud->SetplayerPanelOff();
        online->SetDeathViewCamera();
    }
    if (ctx.Trace().Enabled())
        ctx.Trace().Emit("death", {{"view", ViewIdOf(NetView())},
                                   {"name", playerName},
                                   {"killer", killerName},
                                   {"rank", rank},
                                   {"local", mine},
                                   {"alive", AliveCountNow()}});
}

float CharacterControl::AliveCountNow() const {
    if (SrealControlSyem* online = SrealControlSyem::Instance().Get()) return online->AliveCount();
    if (SingledModeContraled* offline = SingledModeContraled::Instance().Get()) return offline->AliveCount();
    return -1.0f;
}

void CharacterControl::FillDeathBox() {
    engine::Context& ctx = GetContext();
    net::NetworkService* service = net::NetworkService::Of(ctx);
    if (!service) return;
    net::NetworkView* box = nullptr;
    auto add = [&](const std::string& path, int bullets, int used) {
        if (!box) {
            engine::GameObject* made = service->Instantiate(deathBoxPrefab.path, transform().position(),
                                                            engine::Quaternion::identity());
            box = made ? made->GetComponent<net::NetworkView>() : nullptr;
            if (!box) return;
        }
        service->CallRPC(
            *box, "SetPlayerDropItemToBox", net::RemoteTarget::All,
            {engine::Value(0), engine::Value(path), engine::Value(bullets), engine::Value(used)});
    };
    for (size_t slot = 0; slot < 3 && slot < backpackWeapons.size(); ++slot) {
        const WeaponInfo& w = backpackWeapons[slot];
        if (w.weaponName.empty()) continue;
        const std::string& model = w.weaponTransform ? w.weaponTransform->gameObject().name() : w.weaponName;
        add("GameProps/Weapons/" + model, w.totalAmmo, w.magazine);
        if (slot < 2 && w.AimPoint && w.AimPoint->activeSelf())
            if (const char* scope = ScopeTemplate(w.AimPointLevel)) add(scope, -1, -1);
    }
    auto armourPiece = [&](uint8_t level, const std::vector<engine::Template>& prefabs) {
        if (level == 0 || level > prefabs.size()) return;
        const std::string& path = prefabs[level - 1u].path;
        size_t slash = path.rfind('/');
        add("GameProps/Props/" + (slash == std::string::npos ? path : path.substr(slash + 1)), -1, -1);
    };
    armourPiece(armourLevelNum, armourPrefabs);
    armourPiece(heartLevelNum, heartPrefabs);
}

void CharacterControl::Die() {
    alive = false;
    CancelReload();
    if (_animator) _animator->SetLayerWeight(1, 0);
    if (_charCtrl) _charCtrl->SetEnabled(false);
    transform().SetParent(nullptr);
    if (handScrpt) handScrpt->handIk = false;
    if (currBike) {
        if (!curBikeControl) curBikeControl = currBike->GetComponent<BikeControl>();
        if (curBikeControl) curBikeControl->GetOffBike();
    }
    _getOnBike = false;
    SetOnBike(false);
    TurnOffCollider();
    currBike.Reset();
    if (_animator) _animator->SetTrigger("Die");
}

void CharacterControl::DeathEvent() {
    SingledModeContraled* offline = SingledModeContraled::Instance().Get();
    SrealControlSyem* online = SrealControlSyem::Instance().Get();
    if (IsLocalCopy()) {
        if (offline) {
            if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) hud->SetDeathpanel();
            EndPanelOffline();
            offline->AliveCount(offline->AliveCount() - 1);
        } else if (online) {
            EndPanel();
        }
    }
    if (online) engine::Destroy(gameObject());
}

// --- End panels ----------------------------------------------------------------------------------

void CharacterControl::ShowEndScore(const EndScore& s, bool offline) {
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) WriteEndScore(*hud, s, offline);
}

void CharacterControl::EndPanel() {
    SrealControlSyem* online = SrealControlSyem::Instance().Get();
    if (endScore_) {  // computed and reported once; a later call shows it again
        ShowEndScore(*endScore_, false);
        return;
    }
    EndScore s = EndScore::Online(health > 0, online ? online->AliveCount() : 1.0f, rank, KillCount,
                                  static_cast<float>(RankWeight), killerName);
    rank = s.rank;
    if (s.caption == "Winner") killerName = "Winner";
    endScore_ = s;
    ShowEndScore(s, false);
    SendToAndroid::Instance().SendToAndroidWithStatisticInfo(s.total, s.total);
    if (online) {
        online->getMoney = static_cast<float>(s.reward);
        online->killSource = KillCount;
        online->isFirst = s.isFirst;
    }
    TraceEnd(s, "online");
}

void CharacterControl::EndPanelOffline() {
    SingledModeContraled* offline = SingledModeContraled::Instance().Get();
    if (endScore_) {
        ShowEndScore(*endScore_, true);
    } else {
        EndScore s = EndScore::Offline(offline ? offline->AliveCount() : 1.0f, KillCount,
                                       static_cast<float>(RankWeight), killerName);
        if (s.caption == "Winner") killerName = "Winner";
        endScore_ = s;
        ShowEndScore(s, true);
        SendToAndroid::Instance().SendToAndroidWithStatisticInfo(s.total, s.total);
        if (offline) {
            offline->getMoney = static_cast<float>(s.reward);
            offline->killSource = KillCount;
            offline->isFirst = s.isFirst;
        }
        TraceEnd(s, "offline");
    }
    if (_animator) _animator->SetFloat("Speed", 0);
    SetEnabled(false);
}

void CharacterControl::TraceEnd(const EndScore& s, const char* mode) {
    engine::TraceWriter& trace = GetContext().Trace();
    if (!trace.Enabled()) return;
    trace.Emit("match_end", {{"player", playerName},
                             {"mode", mode},
                             {"rank", s.rank},
                             {"kills", s.kills},
                             {"killScore", s.killScore},
                             {"rankScore", s.rankScore},
                             {"score", s.total},
                             {"reward", s.reward},
                             {"caption", s.caption},
                             {"winner", s.caption == "Winner"}});
}

bool CharacterControl::FillArmourSlot(bool helmet, int level) {
    if (!IsLocalCopy() || level < 1 || level > 3) return false;
    float& points = helmet ? heart : armour;
    float& maxPoints = helmet ? heartMaxHP : armourMaxHP;
    uint8_t& worn = helmet ? heartLevelNum : armourLevelNum;
    maxPoints = kArmourPointsPerLevel * static_cast<float>(level);
    points = maxPoints;
    worn = static_cast<uint8_t>(level);
    // The worn model and the points on every copy, as a pick-up sends them.
    if (_photonChar) {
        if (helmet) {
            _photonChar->PUNSetHeartStatus(worn, true);
            _photonChar->PUNUpdateHeart();
        } else {
            _photonChar->PUNSetArmourStatus(worn, true);
            _photonChar->PUNUpdateArmour();
        }
    }
    return true;
}

void CharacterControl::LeavePlayerList() {
    SrealControlSyem* online = SrealControlSyem::Instance().Get();
    if (!online) return;
    auto& list = online->playerObjList;
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](const engine::Ref<engine::GameObject>& o) { return o.Get() == &gameObject(); }),
        list.end());
}

}  // namespace game
