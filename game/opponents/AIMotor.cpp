/*
 * Runs one bot. The copy for which IsMine() holds decides, moves and shoots, and remote calls
 * carry health, target, gun and death to the other copies. While HP is above 0, Update calls
 * UpdateAIMotion, which picks flight, escape, patrol or engagement from the target lists;
 * engagement leads to AttackMotion and its ray. A hit enters at OnHit, which lowers HP and sends
 * OnHitGetTarget, UpdateHP and, at 0 or below, AIDeath, in that order. The object is reused:
 * DestroyDeathBody only deactivates it, and OnEnemyObjActive resets the state for the next life.
 */
#include "game/opponents/AIMotor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/vehicles/BikeControl.h"
#include "game/character/vehicles/CarControll.h"
#include "game/character/weapons/pools/FXPoolManager.h"
#include "game/flow/circle/DuQuanTrigger.h"
#include "game/flow/loot/Box.h"
#include "game/flow/match/GameControlReceiver.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/profile/NameLibrarySystem.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/bots/AIAnim.h"
#include "game/opponents/bots/CharacterTargetList.h"
#include "game/opponents/guns/EnemyWeapon.h"
#include "game/opponents/paratroopers/EnemyCreatTrigger.h"
#include "game/opponents/paths/AIPath.h"
#include "game/opponents/paths/AIWayPaths.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "game/ui/language/Localization.h"
#include "net/NetworkService.h"

namespace game {

namespace {

float Dt() {
    return engine::Context::Current().Time().deltaTime;
}

bool TraceOn() {
    return engine::Context::Current().Trace().Enabled();
}

nlohmann::json Pos(engine::Vector3 p) {
    return nlohmann::json::array({p.x, p.y, p.z});
}

// --- What the bots ask of their neighbours ---------------------------------------------------

// The poison circle: its centre (the circle object's position), radius and tick damage.
bool PoisonCircle(engine::Vector3& centre, float& radius, float& damage) {
    DuQuanTrigger* circle = DuQuanTrigger::Instance().Get();
    if (!circle || !circle->gameObject().activeInHierarchy()) return false;
    centre = circle->transform().position();
    radius = circle->duQuanRadius();
    damage = circle->damage;
    // A radius of 0 reads as no circle, although the outputs are already written by then. On the
    // earlier return they keep what the caller put in them, which DuQuanDamage relies on for its
    // damage of 0.
    return radius > 0;
}

// The circle's centre point and radius as the status report reads them.
bool CircleStatus(engine::Vector3& centre, float& radius) {
    // Unlike PoisonCircle, this also answers for an inactive circle or one of radius 0, and it
    // prefers the centerPoint marker to the object's own position.
    DuQuanTrigger* circle = DuQuanTrigger::Instance().Get();
    if (!circle) return false;
    centre = circle->centerPoint ? circle->centerPoint->position() : circle->transform().position();
    radius = circle->duQuanRadius();
    return true;
}

const std::string& CharacterName(const CharacterControl& c) {
    return c.playerName;
}

// A counted hit on a character: the hurt arrow on its owner's screen, then the damage.
void HurtCharacter(CharacterControl& c, int damage, const std::string& killer, engine::Vector3 from) {
    // A character without a network view misses the arrow but still takes the damage.
    if (PhotonCharacterView* view = c._photonChar.Get()) view->PUNSetHurtUI(from);
    c.TakeDamage(static_cast<float>(damage), killer);
}

// A near miss on a character: impacts around it on its owner's screen.
void NearMiss(CharacterControl& c) {
    c.FakeFX();
}

void CreditKill(CharacterControl& c) {
    if (PhotonCharacterView* view = c._photonChar.Get()) view->PUNAddKillCount();
}

void BloodAt(const engine::Template& fx, engine::Vector3 at, engine::Vector3 facing) {
    engine::GameObject* blood = FXPoolManager::GetInstance().FXInstantiate(fx);
    if (!blood) return;
    blood->transform().SetPosition(at);
    // A facing of almost no length gives no direction to look along, so the pooled effect keeps
    // whatever rotation it has.
    if (facing.SqrMagnitude() > 1e-8f)
        blood->transform().SetRotation(engine::Quaternion::LookRotation(facing));
}

void PlayMuzzle(EnemyWeapon& gun) {
    gun.PlayShotEffect();
}

void ShowSoundDir(int index) {
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) hud->SetSoundDirShow(index);
}

// Fills the loot box with the gun's template (reserve and magazine left to the box: -1, -1).
void FillBox(engine::GameObject& box, const std::string& path) {
    Box* loot = box.GetComponent<Box>();
    if (!loot) return;
    RPCSender::CallRPC(box.GetComponent<net::NetworkView>(), loot, &Box::SetPlayerDropItemToBox,
                       RemoteTarget::All, 0, path, -1, -1);
}

}  // namespace

AIMotor::Counters& AIMotor::Stats() {
    return engine::Context::Current().Slot<Counters>();
}

AIMotor::AIMotor() {
    AIMaskIndex = -1;
    // The list holds at most the bot itself and its target, so two places spare an allocation
    // during line tests.
    lineIgnore_.reserve(2);
}

AIMotor::~AIMotor() = default;

// --- Engine callbacks ---------------------------------------------------------------------

void AIMotor::Awake() {
    // Kept because death moves the object to another layer; OnEnemyObjActive falls back on this
    // one when the project has no "Enemy" layer.
    spawnLayer_ = gameObject().layer();
    CacheParts();
    if (net::NetworkView* view = photonView.Get()) {
        // The owner mirrors the run speed and the gun type with the pose.
        view->gatherValues = [this](std::vector<float>& out) {
            // The order is the wire format: speed first, gun type second. applyValues reads them
            // by the same positions, so both lambdas must change together. A bot without a gun
            // sends type 0.
            out.push_back(aiAnim ? aiAnim->SpeedValue() : 0.0f);
            out.push_back(static_cast<float>(weapon ? weapon->weaponType : 0));
        };
        view->applyValues = [this](const std::vector<float>& in) {
            // A short or non-finite set is dropped whole. The second value is cast to int below,
            // and that cast is undefined for NaN or infinity.
            if (in.size() < 2 || !aiAnim || !std::isfinite(in[0]) || !std::isfinite(in[1])) return;
            aiAnim->SetSpeedValue(in[0]);
            aiAnim->SetWeaponType(static_cast<int>(in[1]));
        };
    }
    if (auto* service = net::NetworkService::Of(engine::Context::Current())) {
        service->masterClientSwitched.Subscribe(*this, [this](int32_t) { OnMasterSwitched(); });
        masterSubscribed_ = true;
    }
}

void AIMotor::OnEnable() {
    OnEnemyObjActive();
}

void AIMotor::OnDisable() {
    // UpdateSafeStatus starts DuQuanDamage only while this flag is false, so a disabled bot must
    // not leave it set.
    duQuanRunning_ = false;
    if (SrealControlSyem* c = SrealControlSyem::Instance().Get()) {
        engine::GameObject* self = &gameObject();
        // The object is listed once however often it is disabled; OnEnemyObjActive takes it off
        // again.
        if (std::none_of(c->deathAIObjList.begin(), c->deathAIObjList.end(),
                         [self](const engine::Ref<engine::GameObject>& g) { return g.Get() == self; }))
            c->deathAIObjList.emplace_back(self);
    }
}

void AIMotor::Update() {
    // Other copies get their state from the remote calls and the mirrored values, so they run none
    // of the timers or decisions below.
    if (!IsMine()) return;
    if (HP > 0) {
        UpdateAIMotion();
        const float dt = Dt();
        SoundDirTimer += dt;
        if (shootTimer > 0) shootTimer -= dt;
        engine::Vector3 centre;
        float radius = 0, damage = 0;
        if (PoisonCircle(centre, radius, damage) &&
            engine::Vector3::Distance(transform().position(), centre) > radius) {
            // Comes after UpdateAIMotion so that its destination replaces the one chosen there in
            // the same frame.
            RunBackIntoCircle(centre, radius);
            poisonTimer -= dt;
            // The timer runs only while the bot is outside, so stepping in and out keeps the rest
            // of the current second. At one point a second, a bot with 100 HP lasts about 100
            // seconds against this loss alone.
            if (poisonTimer <= 0) {
                PoisonDamage();
                poisonTimer = 1;
            }
        }
    } else if (engine::NavMeshAgent* agent = nav.Get(); agent && agent->enabled()) {
        agent->SetEnabled(false);
    }
}

// Sends the bot back by one of two goals: its patrol point when that already lies inside the
// circle, otherwise a point on its own side of the centre at kRunBackFraction of the radius.
void AIMotor::RunBackIntoCircle(engine::Vector3 centre, float radius) {
    engine::NavMeshAgent* agent = nav.Get();
    if (!agent || !agent->enabled()) return;
    engine::Vector3 goal;
    if (patrolTarget && engine::Vector3::Distance(patrolTarget->position(), centre) < radius) {
        goal = patrolTarget->position();
    } else {
        engine::Vector3 out = transform().position() - centre;
        // Flattened so that the goal lies at the centre's height. A bot straight above or below
        // the centre then has no direction left, and forward stands in for it.
        out.y = 0;
        goal = centre + (out.SqrMagnitude() > 1e-6f ? out.Normalized() : engine::Vector3::forward()) *
                            (radius * kRunBackFraction);
    }
    // Asked anew only when the goal differs, since this runs on every frame spent outside and each
    // request makes the agent look for a path.
    if (!(agent->destination() == goal)) {
        ++Stats().destinations;
        agent->SetDestination(goal);
    }
}

// --- Decision loop ------------------------------------------------------------------------

void AIMotor::SetMode(const char* mode) {
    // Repeated calls with the current mode end here, so bot_state is emitted on changes only, and
    // only by the controlling copy.
    if (mode_ == mode) return;
    mode_ = mode;
    if (TraceOn() && IsMine())
        engine::Context::Current().Trace().Emit(
            "bot_state", {{"bot", photonView ? photonView->ViewId() : 0}, {"mode", mode}});
}

// Keeps the target's bot or character component between frames, so that the component lookup is
// not repeated for an unchanged target.
void AIMotor::CacheTarget() {
    engine::GameObject* target = cTargetsList ? cTargetsList->attackTarget.Get() : nullptr;
    // The same target is looked up again if its component has gone since. A target with neither
    // component is therefore looked up on each call.
    if (target == cachedTarget_ && (target == nullptr || targetMotor_ || targetCharacter_)) return;
    cachedTarget_ = target;
    targetMotor_ = target ? target->GetComponent<AIMotor>() : nullptr;
    // A bot takes precedence: at most one of the two references is set, and the callers test the
    // bot first.
    targetCharacter_ = target && !targetMotor_ ? target->GetComponent<CharacterControl>() : nullptr;
}

// The order of the branches is their priority. Flight and escape return before the search clock
// and the firing step, so a bot on the run neither looks for new targets nor shoots.
void AIMotor::UpdateAIMotion() {
    CharacterTargetList* targets = cTargetsList.Get();
    if (!targets) return;
    const float dt = Dt();
    // 1. Injured flight.
    if (targets->enemyTarget && isInjuredEsc) {
        SetMode("flight");
        InjuredEscape(false);
        return;
    }
    // With no attacker on record the wound is forgotten. This also makes the bot a candidate for
    // other bots again, since ChooseTargetMotion passes over those with isInjuredEsc set.
    if (!targets->enemyTarget) isInjuredEsc = false;
    // 2. Escape from two or more recent attackers.
    if (targets->enemyTargetList.size() > 1) {
        SetMode("escape");
        EscapeMotion();
        return;
    }
    // 3. Search clock.
    if (SearchTimer > RandomTimer)
        SearchAttackTargetMotion();
    else
        SearchTimer += dt;
    // 4. No target or no gun: patrol.
    if (!targets->attackTarget || !weapon) {
        // Engagement may have left the stopping distance at the gun's range; a patrolling agent
        // would then halt that far short of its point.
        if (nav) nav->stoppingDistance = 0.5f;
        // The choice takes effect on the next frame, since this one still goes on to patrol.
        if (!targets->attackTargetList.empty()) ChooseTargetMotion();
        SetMode("patrol");
        PatrolMotion();
        return;
    }
    SetMode("engage");
    CacheTarget();
    engine::Transform& target = targets->attackTarget->transform();
    const engine::Vector3 targetPos = target.position();
    // 5. Fire or close in.
    if (engine::Vector3::Distance(transform().position(), targetPos) <=
            static_cast<float>(weapon->shootRange) ||
        CheckCanShootEnemy()) {
        // Counts only the frames spent in a firing position; AttackMove uses it to space its
        // moves.
        moveTimer += dt;
        if (shootTimer <= 0) {
            AttackMotion();
            if (aiAnim) aiAnim->SetSGReload();
            // The wait restarts after each call of AttackMotion, including one that only reloaded
            // or gave up its shot.
            if (weapon) shootTimer = weapon->shootTime;
        }
    } else {
        // The agent halts once it is within range, which is where the branch above takes over.
        if (nav) nav->stoppingDistance = static_cast<float>(weapon->shootRange);
        SetDestination(targetPos);
    }
    // 6.
    patrolTarget.Reset();
    // 7. Turn toward the target.
    if (targets->attackTarget) {
        // The direction keeps its height difference, so the body also tilts toward a target above
        // or below.
        targetDir = targets->attackTarget->transform().position() - transform().position();
        if (targetDir.SqrMagnitude() > 1e-8f) {
            tempRota = engine::Quaternion::LookRotation(targetDir, engine::Vector3::up());
            // Each frame covers half of the remaining turn: from 90 degrees off to 45, then 22.5.
            // The pace therefore follows the frame rate, not the clock.
            transform().SetRotation(engine::Quaternion::Slerp(transform().rotation(), tempRota, 0.5f));
        }
        CacheTarget();
        // A bot that has begun to flee is given up as a target, in line with ChooseTargetMotion,
        // which would not pick it either.
        if (targetMotor_ && targetMotor_->isInjuredEsc) targets->attackTarget.Reset();
    }
}

// Only adds to the list; CheckAttackTargetStatus does the removing. cTargetsList is used without a
// check because UpdateAIMotion, the caller, has already tested it.
void AIMotor::SearchAttackTargetMotion() {
    if (SrealControlSyem* c = SrealControlSyem::Instance().Get())
        for (auto& entry : c->playerObjList)
            if (engine::GameObject* go = entry.Get(); go && IsTargetInSight(go))
                cTargetsList->AddAttackTargetList(go);
    SearchTimer = 0;
}

// A test of distance alone: walls and facing do not count. The limit itself is out of sight, so at
// searchTargetDis exactly the answer is false. The bot never sees itself.
bool AIMotor::IsTargetInSight(const engine::GameObject* TargetTr) const {
    if (!TargetTr || TargetTr == &gameObject()) return false;
    return engine::Vector3::Distance(TargetTr->transform().position(), transform().position()) <
           searchTargetDis;
}

void AIMotor::ChooseTargetMotion() {
    CharacterTargetList* targets = cTargetsList.Get();
    // Count the candidates, then pick the n-th: no scratch list is built, and each entry's bot or
    // character was looked up when it was listed.
    const size_t n = targets->attackTargetList.size();
    // Leaves out entries whose object has gone, bots in injured flight, and objects that are
    // neither bot nor character.
    auto candidate = [targets](size_t i) {
        if (!targets->attackTargetList[i]) return false;
        if (AIMotor* m = targets->BotAt(i)) return !m->isInjuredEsc;
        return targets->CharacterAt(i) != nullptr;
    };
    int count = 0;
    for (size_t i = 0; i < n; ++i)
        if (candidate(i)) ++count;
    if (count > 0) {
        // Both ends are included, hence count - 1.
        int pick = engine::Random::Range(0, count - 1);
        for (size_t i = 0; i < n; ++i) {
            // Only candidates use up the pick, as the first test skips the rest before the
            // decrement. With a pick of 1 and candidates A and B, A lowers it to 0 and is passed
            // over, and B finds 0 and is chosen.
            if (!candidate(i) || pick-- != 0) continue;
            engine::GameObject* chosen = targets->attackTargetList[i].Get();
            if (targets->attackTarget.Get() != chosen && TraceOn()) {
                // candidate(i) has held, so where BotAt gives nothing the character is present and
                // can be dereferenced below.
                AIMotor* m = targets->BotAt(i);
                engine::Context::Current().Trace().Emit(
                    "bot_target", {{"bot", photonView ? photonView->ViewId() : 0},
                                   {"target", m ? m->AIID : CharacterName(*targets->CharacterAt(i))},
                                   {"isPlayer", m == nullptr}});
            }
            targets->attackTarget = chosen;
            break;
        }
    }
    engine::GameObject* target = targets->attackTarget.Get();
    // The other copies are told only when the target differs from the last one sent, not each time
    // the choice is repeated.
    if (!target || target == lastSentTarget_) return;
    lastSentTarget_ = target;
    CacheTarget();
    // The target travels by name with a flag for its kind, and each receiver looks the name up in
    // its own attack list. A target with neither component is not announced.
    if (AIMotor* m = targetMotor_.Get())
        RPCSender::CallRPC(photonView.Get(), this, &AIMotor::GetAttackTarget, RemoteTarget::All, m->AIID,
                           false);
    else if (CharacterControl* ch = targetCharacter_.Get())
        RPCSender::CallRPC(photonView.Get(), this, &AIMotor::GetAttackTarget, RemoteTarget::All,
                           CharacterName(*ch), true);
}

void AIMotor::PatrolMotion() {
    engine::NavMeshAgent* agent = nav.Get();
    if (patrolTarget) {
        const engine::Vector3 p = patrolTarget->position();
        // Restores the patrol route if something else, such as the run back into the circle, has
        // changed the destination.
        if (agent && !(agent->destination() == p)) SetDestination(p);
        // Still on the way. Within patrolTargetDis the code falls through and draws the next
        // point.
        if (engine::Vector3::Distance(transform().position(), p) >= patrolTargetDis) return;
    }
    AIPath* registry = AIPath::_Instance().Get();
    if (agent && agent->enabled() && enemyCreatTrigger && registry) {
        // The draw is limited to the zone of the bot's trigger. If it gives nothing, patrolTarget
        // is empty and the next frame tries again.
        patrolTarget = registry->GetRandomPathInCurZone(enemyCreatTrigger->triggerID);
        escapeTarget.Reset();
        if (patrolTarget) SetDestination(patrolTarget->position());
    }
}

// Holds on to one escape point until the bot is within patrolTargetDis of it, and only then asks
// the registry for another, passing the attackers, the bot's place and its zone.
void AIMotor::EscapeMotion() {
    if (escapeTarget &&
        engine::Vector3::Distance(transform().position(), escapeTarget->position()) >= patrolTargetDis)
        return;
    AIPath* registry = AIPath::_Instance().Get();
    if (!registry || !enemyCreatTrigger) return;
    escapeTarget =
        registry->GetEscapePath(cTargetsList->enemyTargetList, &transform(), enemyCreatTrigger->triggerID);
    // Dropped so that patrol starts from a fresh point once the escape is over.
    patrolTarget.Reset();
    if (escapeTarget) SetDestination(escapeTarget->position());
}

// Runs to the way point farthest from one opponent: the current target when called from
// AttackMotion, the last attacker when called as injured flight. The point is kept until reached,
// even if the opponent moves meanwhile.
void AIMotor::InjuredEscape(bool IsAttack) {
    CharacterTargetList* targets = cTargetsList.Get();
    engine::GameObject* reference = IsAttack ? targets->attackTarget.Get() : targets->enemyTarget.Get();
    if (!reference) return;
    if (!InjuredEscTarget ||
        engine::Vector3::Distance(transform().position(), InjuredEscTarget->position()) < patrolTargetDis) {
        engine::Transform* far = nullptr;
        // Starts below any real distance, so a lone point at distance 0 can still win. With points
        // 10, 25 and 18 away from the opponent, the second is taken.
        float farDis = -1;
        if (wayPaths) {
            const engine::Vector3 from = reference->transform().position();
            for (auto& p : wayPaths->wayPathList) {
                if (!p) continue;
                float d = engine::Vector3::Distance(p->position(), from);
                if (d > farDis) {
                    farDis = d;
                    far = p.Get();
                }
            }
        }
        InjuredEscTarget = far;
        escapeTarget.Reset();
        patrolTarget.Reset();
    }
    // Without way points InjuredEscTarget is empty and the bot keeps the destination it had.
    if (InjuredEscTarget && nav && !(nav->destination() == InjuredEscTarget->position()))
        SetDestination(InjuredEscTarget->position());
}

// True when nothing stands between the muzzle and a point half a unit above the target's origin.
// The bot and the target are both ignored, so any hit at all means an obstacle.
bool AIMotor::CheckCanShootEnemy() {
    CharacterTargetList* targets = cTargetsList.Get();
    if (!targets || !targets->attackTarget || !shootPoint) return false;
    lineIgnore_.clear();
    lineIgnore_.push_back(&gameObject());
    lineIgnore_.push_back(targets->attackTarget.Get());
    engine::RaycastHit hit;
    ++Stats().lineTests;
    return !engine::Physics::Linecast(
        shootPoint->position(), targets->attackTarget->transform().position() + engine::Vector3::up() * 0.5f,
        hit, lineIgnore_);
}

// Takes at most one shot per call: a move by temperament, then the magazine, then the ray, then
// the draws that decide what a hit does. Each early return ends the call, and the caller starts
// the shootTimer wait regardless.
void AIMotor::AttackMotion() {
    if (!weapon) return;
    CharacterTargetList* targets = cTargetsList.Get();
    // 1. Temperament step.
    switch (aIType) {
        case AIType::High:
            // Moves between way points while firing, whereas the Mid type below stands still to
            // shoot.
            AttackMove();
            break;
        case AIType::Mid:
            if (nav) nav->isStopped = true;
            if (aiAnim) aiAnim->SetRun(false);
            break;
        case AIType::Low:
            InjuredEscape(true);
            // Half of the calls, draws 5 to 9, end in running only. The other half run and shoot
            // as well.
            if (engine::Random::Range(0, 9) >= 5) return;
            break;
    }
    // 2-3.
    patrolTarget.Reset();
    if (weapon->ammo <= 0) {
        if (aiAnim) aiAnim->SetReload();
        // Called by name, so the string must match the one given to reg.Method in RegisterAIMotor.
        // Until it runs the magazine stays empty and no shot is fired.
        Invoke("Fullammo", 0.2f);
        return;
    }
    // 4-5.
    weapon->ammo -= 1;
    const engine::Vector3 muzzle = shootPoint ? shootPoint->position() : transform().position();
    // Shots closer together than kShootEffectPeriod share one effect call. It carries the current
    // ammo, so the other copies catch up on the rounds fired in between.
    if (SoundDirTimer > kShootEffectPeriod) {
        RPCSender::CallRPC(photonView.Get(), this, &AIMotor::ShootEffect, RemoteTarget::All, muzzle,
                           transform().forward(), weapon->ammo);
        SoundDirTimer = 0;
    }
    // 6. The ray.
    engine::GameObject* target = targets ? targets->attackTarget.Get() : nullptr;
    // Aims at the same point as CheckCanShootEnemy, half a unit above the target's origin; without
    // a target the shot goes straight ahead.
    engine::Vector3 dir = target ? (target->transform().position() + engine::Vector3::up() * 0.5f) - muzzle
                                 : (shootPoint ? shootPoint->forward() : transform().forward());
    shootRay = engine::Ray(muzzle, dir);
    ++Stats().lineTests;
    // The ray passes through the bot's own colliders: a target behind it (a new owner's copy
    // before it has turned) would otherwise have it shoot itself.
    lineIgnore_.clear();
    lineIgnore_.push_back(&gameObject());
    if (!engine::Physics::Linecast(muzzle,
                                   muzzle + shootRay.direction * static_cast<float>(weapon->shootRange),
                                   shootRayHit, lineIgnore_))
        return;
    // 7. 4 in 10 hits count.
    if (engine::Random::Range(0, 9) < 6) return;
    DamagePackage dp;
    dp.Position = shootRayHit.point;
    dp.Direction = transform().forward();
    dp.Normal = shootRayHit.normal;
    dp.Damage = weapon->weaponDamage;
    // The name is what the victim gets: OnHitGetTarget searches for it to find the attacker, and
    // the team "AI" there allows the draw for injured flight.
    dp.ID = AIID;
    dp.Team = "AI";
    // 9. By what was hit.
    engine::GameObject* hitRoot = shootRayHit.root ? &shootRayHit.root->gameObject() : nullptr;
    CacheTarget();
    AIMotor* bot = nullptr;
    // When the ray met the target itself, the cached component saves a lookup. The target is not
    // ignored by this ray, unlike in CheckCanShootEnemy.
    if (hitRoot)
        bot =
            hitRoot == cachedTarget_ && targetMotor_ ? targetMotor_.Get() : hitRoot->GetComponent<AIMotor>();
    auto traceShot = [&](const std::string& victim, const char* kind, int damage) {
        if (!TraceOn()) return;
        engine::Context::Current().Trace().Emit("bot_shot", {{"bot", photonView ? photonView->ViewId() : 0},
                                                             {"victim", victim},
                                                             {"victimKind", kind},
                                                             {"damage", damage}});
    };
    if (bot) {
        traceShot(bot->AIID, "bot", dp.Damage);
        // A bot takes the full damage of each hit that passed the draw above, with no second draw.
        // The call is direct, and OnHit then spreads the result to the other copies.
        bot->OnHit(dp);
        return;
    }
    engine::GameObject* hitObject = shootRayHit.gameObject.Get();
    if (!hitObject) return;
    if (shootRayHit.tag == "Player") {
        CharacterControl* ch = hitRoot == cachedTarget_ && targetCharacter_
                                   ? targetCharacter_.Get()
                                   : hitObject->GetComponentInParent<CharacterControl>();
        if (!ch) return;
        // Draws 8, 9 and 10 hurt, so 3 in 10. Together with the 4 in 10 above, about 12 of 100
        // rays that meet a character do damage; a further 28 become near misses.
        if (engine::Random::Range(1, 10) >= 8) {
            traceShot(CharacterName(*ch), "character", weapon->weaponDamage);
            HurtCharacter(*ch, weapon->weaponDamage, AIID, transform().position());
        } else {
            traceShot(CharacterName(*ch), "character", 0);
            NearMiss(*ch);
        }
    } else if (shootRayHit.tag == "bike" || shootRayHit.tag == "carDoor") {
        const bool bike = shootRayHit.tag == "bike";
        // The tag picks the type searched for, which is what makes the static_casts below valid:
        // `bike` must not change in between.
        TransportationBase* vehicle =
            bike ? static_cast<TransportationBase*>(hitObject->GetComponentInParent<BikeControl>())
                 : hitObject->GetComponentInParent<CarControll>();
        if (!vehicle) return;
        const std::string& victim = vehicle->gameObject().name();
        // The same 3 in 10 as for characters, but the damage is a fixed 10 whatever the gun.
        // Otherwise the rider, if there is one, gets the near miss.
        if (engine::Random::Range(1, 10) >= 8) {
            traceShot(victim, bike ? "bike" : "car", 10);
            if (bike)
                static_cast<BikeControl*>(vehicle)->TakeDamage(10);
            else
                static_cast<CarControll*>(vehicle)->TakeDamage(10);
        } else {
            traceShot(victim, bike ? "bike" : "car", 0);
            if (CharacterControl* rider = vehicle->m_Player.Get()) rider->FakeFX();
        }
    }
}

void AIMotor::AttackMove() {
    // At least half a second in a firing position lies between two moves. The timer restarts even
    // when the entry drawn is empty and no move follows.
    if (moveTimer < 0.5f) return;
    moveTimer = 0;
    if (nav) nav->stoppingDistance = 0.5f;
    if (wayPaths && !wayPaths->wayPathList.empty()) {
        const auto& ring = wayPaths->wayPathList;
        engine::Transform* p =
            ring[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ring.size()) - 1))].Get();
        if (p) SetDestination(p->position());
    }
}

// Lists the target as well as setting it. CheckAttackTargetStatus goes through the list, so a
// target that was set but not listed would not be dropped on going out of range.
void AIMotor::ChangeTarget(engine::GameObject* AttackTarget) {
    if (!AttackTarget || !cTargetsList) return;
    cTargetsList->AddAttackTargetList(AttackTarget);
    if (cTargetsList->attackTarget.Get() != AttackTarget && IsMine() && TraceOn()) {
        AIMotor* m = AttackTarget->GetComponent<AIMotor>();
        CharacterControl* ch = AttackTarget->GetComponent<CharacterControl>();
        engine::Context::Current().Trace().Emit(
            "bot_target", {{"bot", photonView ? photonView->ViewId() : 0},
                           {"target", m ? m->AIID : (ch ? CharacterName(*ch) : AttackTarget->name())},
                           {"isPlayer", m == nullptr}});
    }
    cTargetsList->attackTarget = AttackTarget;
}

void AIMotor::Fullammo() {
    if (weapon) weapon->ammo = weapon->ammoMax;
}

// Sweeps the attack list every kSweepPeriod seconds and drops the bot itself, destroyed objects
// and whatever has gone out of range. The loop has no end of its own.
engine::Routine AIMotor::CheckAttackTargetStatus() {
    for (;;) {
        co_await engine::Wait::Seconds(kSweepPeriod);
        CharacterTargetList* targets = cTargetsList.Get();
        if (!targets) continue;
        auto& list = targets->attackTargetList;
        // The index moves on only past an entry that stays, because a removal puts another entry
        // in the same place.
        for (size_t i = 0; i < list.size();) {
            engine::GameObject* go = list[i].Get();
            if (go == &gameObject()) {
                targets->RemoveAttackTargetAt(i);
                targets->attackTarget.Reset();
                continue;
            }
            if (!go || go->IsDestroyPending()) {
                targets->RemoveAttackTargetAt(i);
                continue;
            }
            if (IsTargetInSight(go)) {
                ++i;
                continue;
            }
            // Without this the bot would go on chasing a target that is no longer listed; with it,
            // the next frame falls back to patrol.
            if (targets->attackTarget.Get() == go) targets->attackTarget.Reset();
            targets->RemoveAttackTargetAt(i);
        }
    }
}

bool AIMotor::CheckEscapeToSafe() const {
    AIPath* registry = AIPath::_Instance().Get();
    return poisonGasCount > 0 && registry && enemyCreatTrigger &&
           !registry->IsInSafeZone(enemyCreatTrigger->triggerID);
}

// Goes round OnHit, so this loss brings no blood, no bot_damage trace and no attacker. HP is
// lowered here first; when it reaches 0, this copy's own UpdateHP has nothing left to do.
void AIMotor::PoisonDamage() {
    HP -= 1;
    RPCSender::CallRPC(photonView.Get(), this, &AIMotor::UpdateHP, RemoteTarget::All, HP);
    if (HP <= 0) {
        // Set before the call is sent, since AIDeath reads it to name the circle as the killer.
        deathReason = kDeathByCircle;
        RPCSender::CallRPC(photonView.Get(), this, &AIMotor::AIDeath, RemoteTarget::All);
    }
}

// --- Life cycle ---------------------------------------------------------------------------

void AIMotor::OnEnemyObjActive() {
    engine::GameObject& go = gameObject();
    const int enemyLayer = engine::LayerMask::NameToLayer("Enemy");
    go.SetLayer(enemyLayer >= 0 ? enemyLayer : spawnLayer_);
    CacheParts();
    if (!wayPaths) wayPaths = go.GetComponentInChildren<AIWayPaths>(true);
    // A new life.
    deathTaken_ = false;
    dropTaken_ = false;
    duQuanRunning_ = false;
    lastHitByCircle_ = false;
    deathReason = 0;
    enemyID.clear();
    lastHitEnemy.Reset();
    isSafe = true;
    isInjuredEsc = false;
    lastSentTarget_ = nullptr;
    cachedTarget_ = nullptr;
    mode_ = "patrol";
    RandomTimer = engine::Random::Range(2.0f, 6.0f);
    // Bots flagged as born on the plain keep the type they already have.
    if (!IsBornOnPlain) aIType = AITypeOfDraw(engine::Random::Range(0, 9));
    enemyCreatTrigger = EnemyCreatTrigger::Instance().Get();
    const bool mine = IsMine();
    if (mine) {
        if (NameLibrarySystem* names = NameLibrarySystem::Instance()) AIID = names->GetNameBySystemLanguage();
        // Goes to the others only, so this copy sets the same health and initialised_ itself just
        // below. The name must be drawn before, as it travels with the call.
        RPCSender::CallRPC(photonView.Get(), this, &AIMotor::Init, RemoteTarget::OthersBuffered, 100, 100,
                           static_cast<int>(aIType), -1, AIID);
        HP = MaxHP = 100;
        initialised_ = true;
    }
    IsEscapeToSafe = false;
    NoBoatToEsc = false;
    if (SrealControlSyem* c = SrealControlSyem::Instance().Get()) {
        engine::GameObject* self = &go;
        // Listed once only. This is the list that searches and FindCombatant go through, so a bot
        // missing from it can be neither found as a target nor matched as an attacker.
        if (std::none_of(c->playerObjList.begin(), c->playerObjList.end(),
                         [self](const engine::Ref<engine::GameObject>& g) { return g.Get() == self; }))
            c->playerObjList.emplace_back(self);
        std::erase_if(c->deathAIObjList,
                      [self](const engine::Ref<engine::GameObject>& g) { return g.Get() == self; });
    }
    StartRoutine(CheckAttackTargetStatus(), "CheckAttackTargetStatus");
    if (engine::NavMeshAgent* agent = nav.Get()) {
        // Death turned the agent off, so it is enabled first and then placed where the object now
        // stands.
        agent->SetEnabled(true);
        agent->Warp(transform().position());
    }
    if (mine && enemyCreatTrigger)
        if (AIPath* registry = AIPath::_Instance().Get()) {
            patrolTarget = registry->GetRandomPathInCurZone(enemyCreatTrigger->triggerID);
            if (patrolTarget) SetDestination(patrolTarget->position());
        }
    baseMesh = go.GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    // The other copies trace the spawn from Init, when the name and type have reached them.
    if (mine) TraceSpawn();
}

void AIMotor::TraceSpawn() {
    if (!TraceOn()) return;
    auto* service = net::NetworkService::Of(engine::Context::Current());
    engine::Context::Current().Trace().Emit("bot_spawn",
                                            {{"bot", photonView ? photonView->ViewId() : 0},
                                             {"name", AIID},
                                             {"owner", service ? service->Session().MasterActor() : 0},
                                             {"zone", enemyCreatTrigger ? enemyCreatTrigger->triggerID : -1},
                                             {"type", static_cast<int>(aIType)},
                                             {"pos", Pos(transform().position())}});
}

void AIMotor::SetWeaponOnActive(bool IsDownCreate) {
    weaponOnActive = IsDownCreate;
    // The gun is drawn at random, so one copy draws it and tells the rest.
    if (!IsMine()) return;
    if (IsDownCreate)
        armRoutine_ = StartRoutine(ArmLater(), "ArmLater");
    else
        Arm();
}

engine::Routine AIMotor::ArmLater() {
    co_await engine::Wait::Seconds(kArmDelay);
    Arm();
}

void AIMotor::Arm() {
    // HP counts as a sign of death only once initialised_ is set; before that it has not been
    // given a value for this bot.
    if (HP <= 0 && initialised_) return;
    // Serves only to draw a type. Each copy, this one included, builds its gun from that type in
    // InitWeapon.
    AIWeapon drawn;
    drawn.Init();
    RPCSender::CallRPC(photonView.Get(), this, &AIMotor::InitWeapon, RemoteTarget::All, drawn.weaponType);
    if (TraceOn())
        engine::Context::Current().Trace().Emit(
            "bot_arm", {{"bot", photonView ? photonView->ViewId() : 0}, {"weaponType", drawn.weaponType}});
}

// Lets the client that has just gained control carry the bot on. Dead, inactive and foreign bots
// are left alone.
void AIMotor::OnMasterSwitched() {
    if (!gameObject().activeInHierarchy() || HP <= 0 || deathTaken_ || !IsMine()) return;
    if (engine::NavMeshAgent* agent = nav.Get()) {
        // Placed anew at the current position, since the agent on this copy has not been steering
        // the bot until now.
        agent->SetEnabled(true);
        agent->Warp(transform().position());
    }
    patrolTarget.Reset();
    // The delayed arming runs only on the copy that started it. If control changed before it
    // finished, the bot has no gun yet and is armed at once.
    const bool armed = weapon != nullptr;
    if (TraceOn())
        engine::Context::Current().Trace().Emit(
            "bot_handover", {{"bot", photonView ? photonView->ViewId() : 0}, {"armed", armed}, {"hp", HP}});
    if (!armed) Arm();
}

// The entry for damage from guns and the circle. HP may drop below 0 and is sent as it is: 10 HP
// and a damage of 25 send -15. Once dead, further hits are ignored, so the death is announced once
// from here.
void AIMotor::OnHit(const DamagePackage& dp) {
    if (HP <= 0) return;
    HP -= dp.Damage;
    // Both words must match those set in DuQuanDamage; AIDeath uses the flag for the reason in its
    // trace.
    lastHitByCircle_ = dp.ID == "Other" && dp.Team == "Other";
    if (!bloodFX.empty()) BloodAt(bloodFX, dp.Position, dp.Normal);
    if (TraceOn())
        engine::Context::Current().Trace().Emit("bot_damage", {{"bot", photonView ? photonView->ViewId() : 0},
                                                               {"from", dp.ID},
                                                               {"team", dp.Team},
                                                               {"damage", dp.Damage},
                                                               {"hp", HP}});
    // Sent before AIDeath, which reads the attacker's name and object stored by this call. The
    // odds are drawn once here, so all receivers compare the same number.
    RPCSender::CallRPC(photonView.Get(), this, &AIMotor::OnHitGetTarget, RemoteTarget::All, dp.ID,
                       engine::Random::Range(0, 9), dp.Normal, dp.Team);
    RPCSender::CallRPC(photonView.Get(), this, &AIMotor::UpdateHP, RemoteTarget::All, HP);
    if (HP <= 0) RPCSender::CallRPC(photonView.Get(), this, &AIMotor::AIDeath, RemoteTarget::All);
}

engine::Routine AIMotor::SendSafeStatus() {
    co_await engine::Wait::Seconds(0.1f);
    // Tested after the wait, because control of the bot may have changed during it.
    if (!IsMine()) co_return;
    engine::Vector3 centre;
    float radius = 0;
    if (!CircleStatus(centre, radius)) co_return;
    // True means inside. A bot exactly on the edge is reported as unsafe.
    RPCSender::CallRPC(photonView.Get(), this, &AIMotor::UpdateSafeStatus, RemoteTarget::All,
                       engine::Vector3::Distance(transform().position(), centre) < radius);
}

// Hits the bot about once a second until it is reported safe or becomes inactive. It waits at
// least a frame, so the first hit does not fall within the UpdateSafeStatus call that started it.
engine::Routine AIMotor::DuQuanDamage(float WaitSec) {
    duQuanRunning_ = true;
    if (WaitSec > 0)
        co_await engine::Wait::Seconds(WaitSec);
    else
        co_await engine::Wait::NextFrame();
    for (;;) {
        // The loop runs on the other copies too but does damage only on the controlling one, so a
        // copy that gains control simply carries on.
        if (IsMine()) {
            engine::Vector3 centre;
            float radius = 0, damage = 0;
            PoisonCircle(centre, radius, damage);
            const engine::Vector3 at = transform().position();
            // The fraction is cut off: 2.7 becomes 2. Without an active circle the damage is still
            // 0.
            duQuanDP.Damage = static_cast<int>(damage);
            duQuanDP.Direction = at;
            duQuanDP.Position = at;
            duQuanDP.Normal = at.Normalized();
            duQuanDP.ID = "Other";
            duQuanDP.Team = "Other";
            OnHit(duQuanDP);
        }
        // Tested after the hit, so each start of the routine costs at least one.
        if (isSafe || !gameObject().activeInHierarchy()) break;
        co_await engine::Wait::Seconds(1.0f);
    }
    duQuanRunning_ = false;
}

// Turns the bot's place relative to the local character into one of four arrows: 0 left, 1 right,
// 2 ahead, 3 behind. Beyond kSoundDirRange the HUD is left as it is.
void AIMotor::LocalSoundDir() {
    SrealControlSyem* c = SrealControlSyem::Instance().Get();
    CharacterControl* me = c ? c->playingCharacter.Get() : nullptr;
    if (!me) return;
    engine::Transform& eye = me->transform();
    engine::Vector3 toBot = transform().position() - eye.position();
    if (toBot.Magnitude() >= kSoundDirRange) return;
    engine::Vector3 d = toBot.Normalized();
    float f = engine::Vector3::Dot(eye.forward(), d);
    float r = engine::Vector3::Dot(eye.right(), d);
    int index;
    // The larger share wins, and a tie goes to the sides. With f = 0.6 and r = -0.8 the bot is
    // mostly to the left, giving 0; with f = 0.9 and r = 0.2 it is ahead, giving 2.
    if (std::fabs(f) > std::fabs(r))
        index = f > 0 ? 2 : 3;
    else
        index = r > 0 ? 1 : 0;
    ShowSoundDir(index);
}

void AIMotor::OnReload() {}

void AIMotor::footStep() {}

// Puts a separate body in the bot's place, but only where this client's camera can show it.
// ModelID picks the prefab, and a number outside the list gives no body.
void AIMotor::ShowRagdoll() {
    engine::SkinnedMeshRenderer* mesh = baseMesh.Get();
    if (!mesh || !mesh->isVisible()) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // In front of the camera and within its far clip.
    const engine::Vector3 v = cam->WorldToViewportPoint(transform().position());
    if (!(v.z > 0 && v.z <= cam->farClipPlane)) return;
    SrealControlSyem* c = SrealControlSyem::Instance().Get();
    if (!c || ModelID < 0 || ModelID >= static_cast<int>(c->enemyDeathPrefabs.size())) return;
    engine::Context& ctx = engine::Context::Current();
    // The body goes 3 s after it is created.
    if (engine::GameObject* body = ctx.Instantiate(c->enemyDeathPrefabs[static_cast<size_t>(ModelID)],
                                                   transform().position(), transform().rotation()))
        ctx.Destroy(*body, 3.0f);
}

// Retires the bot without destroying it: references are dropped, the agent is turned off and the
// object leaves the list of possible targets.
void AIMotor::DestroyDeathBody() {
    if (aiAnim) aiAnim->SetRun(false);
    // Keeps rays off the body; OnEnemyObjActive puts the layer back.
    gameObject().SetLayer(kIgnoreRaycastLayer);
    enemyCreatTrigger.Reset();
    escapeTarget.Reset();
    patrolTarget.Reset();
    InjuredEscTarget.Reset();
    if (cTargetsList) cTargetsList->Clear();
    if (nav) nav->SetEnabled(false);
    if (SrealControlSyem* c = SrealControlSyem::Instance().Get()) {
        engine::GameObject* self = &gameObject();
        std::erase_if(c->playerObjList,
                      [self](const engine::Ref<engine::GameObject>& g) { return g.Get() == self; });
    }
    // Comes last: deactivating brings OnDisable, which adds the object to deathAIObjList after it
    // has left playerObjList.
    gameObject().SetActive(false);
}

// --- Receivers ------------------------------------------------------------------------------

bool AIMotor::WireNameOk(const std::string& name, const char* what) {
    // size() counts bytes, so a name in multi-byte letters reaches the limit with fewer letters.
    if (name.size() <= static_cast<size_t>(kMaxWireName)) return true;
    engine::LogWarning(std::string("AIMotor.") + what + ": refused a name of " + std::to_string(name.size()) +
                       " characters");
    return false;
}

void AIMotor::Init(int hp, int maxHP, int type, int MaskIndex, std::string AIName) {
    // Tested before anything is stored, so a refused call leaves the bot unchanged. Health of 150
    // out of 100 is refused, and so is type 3, which matches none of the three temperaments.
    if (maxHP <= 0 || maxHP > kMaxWireHP || hp <= 0 || hp > maxHP || type < 0 || type > 2) {
        engine::LogWarning("AIMotor.Init: refused health " + std::to_string(hp) + "/" +
                           std::to_string(maxHP) + " or type " + std::to_string(type));
        return;
    }
    if (!WireNameOk(AIName, "Init")) return;
    (void)MaskIndex;
    HP = hp;
    MaxHP = maxHP;
    AIID = std::move(AIName);
    initialised_ = true;
    // Marks the name as in use; AIDeath takes it off the list again.
    if (GameControlReceiver* relay = GameControlReceiver::_instance().Get())
        relay->useNameList.push_back(AIID);
    // The controlling copy drew its own type and has traced its spawn already.
    if (!IsMine()) {
        CacheParts();
        aIType = static_cast<AIType>(type);
        TraceSpawn();
    }
}

void AIMotor::InitWeapon(int WeaponType) {
    if (!AIWeapon::IsKnownType(WeaponType)) {
        engine::LogWarning("AIMotor.InitWeapon: refused weapon type " + std::to_string(WeaponType));
        return;
    }
    // Built before the model is looked up, so a bot whose body lacks the model can still shoot. It
    // shows no new gun, and its model fields keep their former values.
    weapon = std::make_unique<AIWeapon>(WeaponType);
    const int model = AIWeapon::GunModelOf(WeaponType);
    if (model >= static_cast<int>(weaponModels.size()) || !weaponModels[static_cast<size_t>(model)]) {
        engine::LogWarning("AIMotor.InitWeapon: the body has no gun model " + std::to_string(model));
        return;
    }
    weaponModelIndex = model;
    curCom = weaponModels[static_cast<size_t>(model)];
    curWeaponModel = &curCom->gameObject();
    // All models are turned off before the chosen one is turned on, so that a change of gun does
    // not leave two showing.
    for (auto& gun : weaponModels)
        if (gun) gun->gameObject().SetActive(false);
    curWeaponModel->SetActive(true);
    if (aiAnim) aiAnim->SetWeaponType(WeaponType);
}

void AIMotor::UpdateHP(int hp) {
    if (deathTaken_ || (initialised_ && HP <= 0)) return;  // no revival until the next spawn
    // Only the upper end is limited. Values below 0 are let through, since OnHit sends them after
    // a hit larger than the health left.
    if (hp > MaxHP) {
        engine::LogWarning("AIMotor.UpdateHP: refused " + std::to_string(hp) + " above " +
                           std::to_string(MaxHP));
        return;
    }
    HP = hp;
}

// Searches this copy's own attack list only. A name that is not listed leaves the target as it
// was, and of several equal names the last one counts.
void AIMotor::GetAttackTarget(std::string TargetID, bool isPlayer) {
    if (!WireNameOk(TargetID, "GetAttackTarget") || !cTargetsList) return;
    CharacterTargetList& targets = *cTargetsList;
    for (size_t i = 0; i < targets.attackTargetList.size(); ++i) {
        engine::GameObject* go = targets.attackTargetList[i].Get();
        if (!go) continue;
        if (isPlayer) {
            if (CharacterControl* ch = targets.CharacterAt(i); ch && CharacterName(*ch) == TargetID)
                targets.attackTarget = go;
        } else if (AIMotor* m = targets.BotAt(i); m && m->AIID == TargetID) {
            targets.attackTarget = go;
        }
    }
}

void AIMotor::ShootEffect(engine::Vector3 Origin, engine::Vector3 Direction, int Ammo) {
    (void)Origin;
    (void)Direction;
    if (Ammo < 0 || Ammo > kMaxWireAmmo) {
        engine::LogWarning("AIMotor.ShootEffect: refused ammo " + std::to_string(Ammo));
        return;
    }
    if (!weapon) return;
    // Keeps the count in step on all copies, so a client that gains control goes on with nearly
    // the same magazine.
    weapon->ammo = Ammo;
    if (EnemyWeapon* gun = curCom.Get()) {
        LocalSoundDir();
        PlayMuzzle(*gun);
    }
}

// Finds a bot or character by name among the living. If several share the name, the last one is
// returned. isPlayer may be null and is written only on a match.
engine::GameObject* AIMotor::FindCombatant(const std::string& name, bool* isPlayer) const {
    SrealControlSyem* c = SrealControlSyem::Instance().Get();
    if (!c) return nullptr;
    engine::GameObject* found = nullptr;
    for (auto& entry : c->playerObjList) {
        engine::GameObject* go = entry.Get();
        if (!go) continue;
        if (AIMotor* m = go->GetComponent<AIMotor>()) {
            if (m->AIID == name) {
                found = go;
                if (isPlayer) *isPlayer = false;
            }
        } else if (CharacterControl* ch = go->GetComponent<CharacterControl>();
                   ch && CharacterName(*ch) == name) {
            found = go;
            if (isPlayer) *isPlayer = true;
        }
    }
    return found;
}

void AIMotor::OnHitGetTarget(std::string EnemyID, int FindTargetOdds, engine::Vector3 HitDir,
                             std::string EnemyTeam) {
    if (FindTargetOdds < 0 || FindTargetOdds > 9 || !HitDir.IsFinite()) {
        engine::LogWarning("AIMotor.OnHitGetTarget: refused odds " + std::to_string(FindTargetOdds) +
                           " or a hit direction that is not finite");
        return;
    }
    if (!WireNameOk(EnemyID, "OnHitGetTarget") || !WireNameOk(EnemyTeam, "OnHitGetTarget")) return;
    // Draws 5 to 9 set it, so half of the hits from bots send the victim into injured flight. Hits
    // from characters do not.
    if (EnemyTeam == "AI" && engine::Random::Range(0, 9) > 4) isInjuredEsc = true;
    hitDir = HitDir;
    // Stored even when nobody by that name is found, because AIDeath names the killer from it.
    enemyID = EnemyID;
    engine::GameObject* attacker = FindCombatant(EnemyID, nullptr);
    if (!attacker) {
        // Otherwise an earlier attacker would get the credit for a death caused by this hit, for
        // example one from the circle.
        lastHitEnemy.Reset();
        return;
    }
    if (cTargetsList) {
        // A second attacker in this list is what switches UpdateAIMotion to escape.
        cTargetsList->AddEnemyTargetList(attacker);
        cTargetsList->SetEnemyTarget(attacker);
    }
    lastHitEnemy = attacker;
    // Odds run from 0 to 9 and must exceed the threshold: High turns on its attacker in 9 of 10
    // hits, Mid in 6, Low in 3.
    const int threshold = aIType == AIType::High ? 0 : (aIType == AIType::Mid ? 3 : 6);
    if (FindTargetOdds > threshold) ChangeTarget(attacker);
}

void AIMotor::UpdateSafeStatus(bool SafeValue) {
    isSafe = SafeValue;
    // The flag keeps repeated reports from starting a second loop, which would double the damage.
    if (!SafeValue && !duQuanRunning_ && gameObject().activeInHierarchy())
        StartRoutine(DuQuanDamage(0), "DuQuanDamage");
}

// Runs on each copy that gets the call. All of them show the body and retire the bot, while the
// master, or a client outside a room, also does the counting, the kill report and the loot.
void AIMotor::AIDeath() {
    if (deathTaken_) return;  // a second report of this death
    deathTaken_ = true;
    SetMode("dead");
    // Has to come before DestroyDeathBody, since it needs the mesh still visible.
    ShowRagdoll();
    if (SrealControlSyem::IsMasterClient() || !RPCSender::InRoom()) {
        SrealControlSyem* c = SrealControlSyem::Instance().Get();
        const bool box = curWeaponModel != nullptr;
        RPCSender::CallRPC(photonView.Get(), this, &AIMotor::DropItem, RemoteTarget::MasterClient);
        std::string killer;
        bool credit = false;
        if (c) {
            // The count stops at 1: 5 becomes 4, but 1 stays 1.
            c->AliveCount(std::max(1.0f, c->aliveCount - 1.0f));
            c->SendAliveCount();
            if (deathReason == kDeathByCircle) {
                GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get();
                Localization* text = hud && hud->killReport
                                         ? hud->killReport->gameObject().GetComponent<Localization>()
                                         : nullptr;
                killer = text ? text->GetText("Smog") : std::string("Smog");
                c->SetKillReport(killer, AIID, 0);
            } else if (enemyID != "Other") {
                killer = enemyID;
                c->SetKillReport(enemyID, AIID, 0);
            }
        }
        // Credit goes only to a character that is still alive. A bot has no CharacterControl and
        // drops out here.
        if (engine::GameObject* hitter = lastHitEnemy.Get())
            if (CharacterControl* ch = hitter->GetComponent<CharacterControl>(); ch && ch->health > 0) {
                CreditKill(*ch);
                credit = true;
            }
        if (TraceOn()) {
            const char* reason = deathReason == kDeathByCircle || lastHitByCircle_
                                     ? "circle"
                                     : (lastHitEnemy || enemyID.empty() ? "shot" : "other");
            engine::Context::Current().Trace().Emit("bot_death",
                                                    {{"bot", photonView ? photonView->ViewId() : 0},
                                                     {"name", AIID},
                                                     {"killer", killer},
                                                     {"reason", reason},
                                                     {"credit", credit},
                                                     {"alive", c ? c->aliveCount : 0.0f},
                                                     {"box", box},
                                                     {"pos", Pos(transform().position())}});
        }
    }
    // Outside the master's block, because Init adds the name on each copy that receives it. One
    // entry is removed, so an equal name used by another bot stays.
    if (GameControlReceiver* relay = GameControlReceiver::_instance().Get()) {
        auto& names = relay->useNameList;
        if (auto it = std::find(names.begin(), names.end(), AIID); it != names.end()) names.erase(it);
    }
    DestroyDeathBody();
}

void AIMotor::DropItem() {
    if (dropTaken_) return;
    dropTaken_ = true;
    // DestroyDeathBody does not clear this reference, so the loot comes out right even if the bot
    // has been retired first.
    engine::GameObject* gun = curWeaponModel.Get();
    if (!gun) return;
    auto* service = net::NetworkService::Of(engine::Context::Current());
    if (!service || !RPCSender::InRoom()) return;
    engine::GameObject* box = service->InstantiateRoomObject("GameProps/Props/Box", transform().position(),
                                                             engine::Quaternion::identity());
    // The path is built from the model object's name, so each gun model must be named like its
    // prefab in that folder.
    if (box) FillBox(*box, "GameProps/Weapons/" + gun->name());
}

// index is written only when a gun is returned; otherwise the caller's value stays.
EnemyWeapon* AIMotor::GunInHand(int& index) const {
    if (weaponModelIndex < 0 || weaponModelIndex >= static_cast<int>(weaponModels.size())) return nullptr;
    EnemyWeapon* gun = weaponModels[static_cast<size_t>(weaponModelIndex)].Get();
    if (gun) index = weaponModelIndex;
    return gun;
}

void RegisterAIMotor(engine::TypeRegistry& reg) {
    using engine::ReceivePolicy;
    reg.Component<AIMotor>("AIMotor")
        .Field("ModelID", &AIMotor::ModelID)
        .Field("shootPoint", &AIMotor::shootPoint)
        .Field("bloodFX", &AIMotor::bloodFX)
        .Field("weaponModels", &AIMotor::weaponModels)
        .Field("patrolTargetDis", &AIMotor::patrolTargetDis)
        .Field("searchTargetDis", &AIMotor::searchTargetDis);
    // These names are looked up as text, as Invoke does with "Fullammo", so renaming a method
    // means changing its string as well.
    reg.Method<&AIMotor::OnHit>("OnHit");
    reg.Method<&AIMotor::Fullammo>("Fullammo");
    reg.Method<&AIMotor::OnReload>("OnReload");
    reg.Method<&AIMotor::footStep>("footStep");
    reg.Method<&AIMotor::SendSafeStatus>("SendSafeStatus");
    reg.Method<&AIMotor::DestroyDeathBody>("DestroyDeathBody");
    // ControllerOnly fits the calls sent behind an IsMine() test. UpdateHP, OnHitGetTarget and
    // AIDeath accept any sender because OnHit sends them from whichever client it ran on. DropItem
    // is sent by the master, from AIDeath.
    reg.Remote<&AIMotor::Init>("Init", ReceivePolicy::ControllerOnly);
    reg.Remote<&AIMotor::InitWeapon>("InitWeapon", ReceivePolicy::ControllerOnly);
    reg.Remote<&AIMotor::UpdateHP>("UpdateHP", ReceivePolicy::AnySender);
    reg.Remote<&AIMotor::GetAttackTarget>("GetAttackTarget", ReceivePolicy::ControllerOnly);
    reg.Remote<&AIMotor::ShootEffect>("ShootEffect", ReceivePolicy::ControllerOnly);
    reg.Remote<&AIMotor::OnHitGetTarget>("OnHitGetTarget", ReceivePolicy::AnySender);
    reg.Remote<&AIMotor::UpdateSafeStatus>("UpdateSafeStatus", ReceivePolicy::ControllerOnly);
    reg.Remote<&AIMotor::AIDeath>("AIDeath", ReceivePolicy::AnySender);
    reg.Remote<&AIMotor::DropItem>("DropItem", ReceivePolicy::MasterOnly);
}

}  // namespace game
