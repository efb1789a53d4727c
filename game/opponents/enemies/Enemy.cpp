/*
 * Runs one computer-controlled opponent as a state machine that Update steps once per frame, with
 * m_state picking the method that acts. The state methods decide from distances and an angle that
 * ComputingDistance refreshes on a repeating timer, so those readings can be a fraction of a
 * second old. Places in the shared PlayerLocked list decide who chases, who flees and who turns on
 * another enemy. TakeDamage only requests the Death state; the next Update carries it out, and
 * deactivating the object then runs OnDisable. After a disable, the waypoints and the agent must
 * be set up again through InitPathAndAIEnemy before the enemy can patrol.
 */
#include "game/opponents/enemies/Enemy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Time.h"
#include "engine/physics/Physics.h"
#include "game/character/CharacterControl.h"
#include "game/character/vehicles/BikeControl.h"
#include "game/character/vehicles/CarControll.h"
#include "game/character/weapons/effects/RandomFakeImpact.h"
#include "game/character/weapons/firing/ComPonentControl.h"
#include "game/flow/circle/DuQuanTrigger.h"
#include "game/flow/loot/Box.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/profile/NameLibrarySystem.h"
#include "game/legacy/PlayerMoveControlOffline.h"
#include "game/opponents/enemies/EnemyCreatTriggerOffline.h"
#include "game/opponents/enemies/PlayerLocked.h"
#include "game/opponents/guns/EnemyAudio.h"
#include "game/opponents/guns/EnemyWeapon.h"
#include "game/opponents/paths/Paths.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "game/ui/language/Localization.h"

namespace game {

namespace {

// Looked up afresh on each use and null when no controller exists, so callers test the result
// before touching it.
SingledModeContraled* Controller() {
    return SingledModeContraled::Instance().Get();
}

nlohmann::json Json(engine::Vector3 p) {
    return nlohmann::json::array({p.x, p.y, p.z});
}

// Text for the "enemy_state" trace event. The question mark is reached only by a value outside the
// listed states.
const char* StateName(EnemyState s) {
    switch (s) {
        case EnemyState::Move:
            return "Move";
        case EnemyState::Idel:
            return "Idel";
        case EnemyState::Attack:
            return "Attack";
        case EnemyState::Run:
            return "Run";
        case EnemyState::Death:
            return "Death";
        case EnemyState::Escape:
            return "Escape";
        case EnemyState::AttackAI:
            return "AttackAI";
        case EnemyState::LockAI:
            return "LockAI";
        case EnemyState::Hurt:
            return "Hurt";
    }
    return "?";
}

// The character's aim point, or the character itself when the template has none.
engine::Transform* AimPointOf(CharacterControl& character) {
    return character.playerTarget ? character.playerTarget.Get() : &character.transform();
}
// Near-miss marks around a character.
void FakeImpactsAround(CharacterControl& character) {
    if (RandomFakeImpact* marks = character.RandomFakeImpact.Get()) marks->GetFakePos();
}

// Null while there is no circle: UpdatePoison then does nothing, Death cannot blame the circle,
// and the late-match branch of SetRangdomPath draws no point.
engine::Transform* CircleTransform() {
    DuQuanTrigger* circle = DuQuanTrigger::Instance().Get();
    return circle ? &circle->transform() : nullptr;
}

// Infinity stands for "no circle": no distance is greater than it, so nobody counts as outside.
float CircleRadius() {
    DuQuanTrigger* circle = DuQuanTrigger::Instance().Get();
    return circle ? circle->duQuanRadius() : std::numeric_limits<float>::infinity();
}

}  // namespace

// --- Creation and enable ---------------------------------------------------------------------------

void Enemy::Awake() {
    // Runs before the enemy is used. The trace number is taken here once, so it survives pooling,
    // and isWait is worked out from the scene name, replacing whatever value the field held
    // before.
    engine::Context& ctx = engine::Context::Current();
    traceId_ = static_cast<int>(ctx.AllocateSerial());
    isWait = ctx.ActiveScene().name != SingledModeContraled::MatchSceneName;
    _animator = GetComponent<engine::Animator>();
    m_NavMeshAgent = GetComponent<engine::NavMeshAgent>();
    m_RayPoint = transform().Find("RayPoint");
    stepAudio_ = gameObject().GetComponentInChildren<EnemyAudio>(true);
}

void Enemy::StepAudio() {
    if (EnemyAudio* audio = stepAudio_.Get()) audio->StepAudio();
}

// Each enable goes through the parameterless Init, which overwrites the ranges and speeds given to
// the five-argument overload. Custom values therefore have to be set after the object is enabled,
// and again after every reuse.
void Enemy::OnEnable() {
    Init();
    // A reused enemy starts its new life clean (Init alone would keep these).
    isDeath = false;
    isReload = false;
    m_bullet = 0;
    nextFire = 0.0f;
    hurtTarget = nullptr;
    deathDone_ = false;
    unusualTimer = 0.0f;
    // A full second outside the circle has to pass before the first poison hit of this life.
    poisonTimer = 1.0f;
    isSendMsg = false;
}

// Assigns m_state directly rather than through SetState, so a new life starts in Move without an
// "enemy_state" trace event. With 100 hit points and 5 per poison hit, an otherwise unhurt enemy
// lasts 20 hits outside the circle.
void Enemy::Init() {
    if (NameLibrarySystem* names = NameLibrarySystem::Instance())
        enemyName = names->GetNameBySystemLanguage();
    m_state = EnemyState::Move;
    patrolDistance = 2;
    attackDistance = 30;
    attackMoveDistance = 15;
    runSpeed = 8;
    moveSpeed = 3.5f;
    findPlayerDistance = 120;
    hp = 100;
    bullets = 6;
}

// Changes only the three distances and two speeds; hit points, magazine size, attackMoveDistance
// and the state keep their present values.
void Enemy::Init(float patrolDis, float attackDis, float runSpeed_, float moveSpeed_, float findPlayerDis) {
    patrolDistance = patrolDis;
    attackDistance = attackDis;
    runSpeed = runSpeed_;
    moveSpeed = moveSpeed_;
    findPlayerDistance = findPlayerDis;
}

// The target is taken here only if the controller's isLeave is already set; otherwise Update finds
// the player later. The first measurement is made at once because the repeating one starts only
// after a full ComputeInterval.
void Enemy::Start() {
    SingledModeContraled* c = Controller();
    if (c && c->isLeave) SetTargetFromPlayer();
    if (isWait)
        if (Paths* group = Paths::_Instance().Get())
            m_Paths.insert(m_Paths.end(), group->m_Paths.begin(), group->m_Paths.end());
    ComputingDistance();
    // Scheduled by name, so the string has to match the one registered in RegisterEnemy.
    InvokeRepeating("ComputingDistance", ComputeInterval, ComputeInterval);
}

// Keeps two points of the same player: m_Target, the body, for distances, facing and chasing, and
// playerTarget, the aim point, for shots. Without a player both keep their old values.
void Enemy::SetTargetFromPlayer() {
    SingledModeContraled* c = Controller();
    CharacterControl* player = c ? c->playingCharacter.Get() : nullptr;
    if (!player) return;
    m_Target = &player->transform();
    playerTarget = AimPointOf(*player);
    // Measured at once: until the next refresh the distances would read 0, which looks like a
    // player standing right here.
    ComputingDistance();
}

// Needs both player references; without them all three readings stay as they were, the path
// distance included. The angle is unsigned: a player straight ahead gives 0, one directly beside
// gives 90, one behind 180.
void Enemy::ComputingDistance() {
    if (!playerTarget || !m_Target) return;
    const engine::Vector3 me = transform().position();
    const engine::Vector3 target = m_Target->position();
    m_PlayerDistance = engine::Vector3::Distance(target, me);
    m_PathDistance = engine::Vector3::Distance(m_PathSave, me);
    m_angle = engine::Vector3::Angle(target - me, transform().forward());
}

// Appends to the lists instead of replacing them, which works for a reused enemy because OnDisable
// has emptied them. The agent is switched on here since OnDisable and Death both switch it off.
void Enemy::InitPathAndAIEnemy(const std::vector<engine::Ref<engine::GameObject>>& PathList,
                               const std::vector<engine::Ref<engine::GameObject>>& EnemyList,
                               EnemyCreatTriggerOffline* EnemyCreate) {
    m_Paths.insert(m_Paths.end(), PathList.begin(), PathList.end());
    m_AIEnemys.insert(m_AIEnemys.end(), EnemyList.begin(), EnemyList.end());
    if (m_NavMeshAgent) m_NavMeshAgent->SetEnabled(true);
    enemyCreate = EnemyCreate;
}

// Undoes the set-up for pooling, and also runs as the last consequence of Death. The controller's
// two lists are kept in step here: the enemy leaves enemyList and enters dieEnemyList, at most
// once even if it is disabled repeatedly.
void Enemy::OnDisable() {
    if (m_NavMeshAgent) m_NavMeshAgent->SetEnabled(false);
    isPathNavigation = false;
    m_Paths.clear();
    m_AIEnemys.clear();
    LeaveLockList();
    if (SingledModeContraled* c = Controller()) {
        engine::GameObject* me = &gameObject();
        std::erase_if(c->enemyList, [me](const auto& e) { return e.Get() == me; });
        if (std::none_of(c->dieEnemyList.begin(), c->dieEnemyList.end(),
                         [me](const auto& e) { return e.Get() == me; }))
            c->dieEnemyList.push_back(me);
    }
}

// Static and given the object, so a placer can report a body that has no Enemy component; such a
// body is traced as number -1 with an empty name.
void Enemy::TraceSpawn(engine::GameObject& object, int zone, bool reused, bool paratrooper) {
    engine::Context& ctx = engine::Context::Current();
    if (!ctx.Trace().Enabled()) return;
    Enemy* e = object.GetComponent<Enemy>();
    SingledModeContraled* c = Controller();
    ctx.Trace().Emit("enemy_spawn", {{"enemy", e ? e->TraceId() : -1},
                                     {"name", e ? e->enemyName : std::string()},
                                     {"zone", zone},
                                     {"pos", Json(object.transform().position())},
                                     {"scene", e && e->isWait ? "wait" : "match"},
                                     {"reused", reused},
                                     {"paratrooper", paratrooper},
                                     {"present", c ? c->enemyList.size() : 0},
                                     {"alive", c ? c->AliveCount() : 0.0f}});
}

// --- Arming ------------------------------------------------------------------------------------------

void Enemy::SetWeaponOnActive(bool IsDownCreate) {
    DoInvoke([this] { OnRandomWeapon(); }, IsDownCreate ? ParatrooperArmDelay : 0.0f);
}

// A wait of zero or less arms the enemy before this returns, so the caller can rely on the gun
// being in hand. A positive wait leaves the arming to a later call.
void Enemy::DoInvoke(InvokeAction, float WaitSec) {
    // The delegate is always OnRandomWeapon here; it is scheduled by that method's name.
    if (WaitSec <= 0.0f)
        OnRandomWeapon();
    else
        Invoke("OnRandomWeapon", WaitSec);
}

void Enemy::OnRandomWeapon() {
    if (enemyWeapons.empty()) {
        engine::LogWarning("Enemy: " + name() + " has no gun model; it stays unarmed");
        return;
    }
    // Both ends of the range can be drawn, hence the minus one: with three guns the draw is 0, 1
    // or 2. The empty list was refused above, so the upper end is never -1.
    randomWeapon = engine::Random::Range(0, static_cast<int>(enemyWeapons.size()) - 1);
    // All models are hidden before one is shown, which also puts away the gun drawn in an earlier
    // life.
    for (auto& gun : enemyWeapons)
        if (gun) gun->gameObject().SetActive(false);
    EnemyWeapon* gun = enemyWeapons[static_cast<size_t>(randomWeapon)].Get();
    if (!gun) {
        engine::LogWarning("Enemy: " + name() + "'s drawn gun model is gone; it stays unarmed");
        return;
    }
    gun->gameObject().SetActive(true);
    currWeapon = gun;
    currCom = gun->gameObject().GetComponentInChildren<ComPonentControl>(true);
    m_weaponIndex = gun->weaponType;
    SetWeaponType(m_weaponIndex);
    SetRun(false);
}

// --- Frame -----------------------------------------------------------------------------------------

void Enemy::Update() {
    if (isWait) {
        UpdateWaiting();
        return;
    }
    SingledModeContraled* c = Controller();
    // With a controller but no character in play the whole frame is skipped, including poison and
    // a Death state still waiting to be carried out.
    if (c && !c->playingCharacter) return;
    switch (m_state) {
        case EnemyState::Move:
            Move();
            break;
        case EnemyState::Attack:
            Attack();
            break;
        case EnemyState::Run:
            Run();
            break;
        case EnemyState::Death:
            Death();
            break;
        case EnemyState::Escape:
            Escape();
            break;
        case EnemyState::AttackAI:
            AttackAI();
            break;
        default:
            break;
    }
    if (!gameObject().activeInHierarchy()) return;  // the death has put it away
    // Covers a player who was not available in Start, and a target that has since gone.
    if (!m_Target && c && c->playingCharacter) SetTargetFromPlayer();
    // An unarmed enemy is put back on patrol whatever its state method chose. This comes after the
    // switch and before the poison step, so a Death requested by poison or between frames still
    // reaches the switch before it could be overwritten.
    if (m_weaponIndex == 0) SetState(EnemyState::Move);
    UpdatePoison(engine::Time::deltaTime());
}

// isPathNavigation means a leg is under way: it is raised when a waypoint is drawn and dropped on
// arrival, and the next frame then draws another.
void Enemy::UpdateWaiting() {
    SetRun(true);
    SetAgentSpeed(runSpeed);
    if (!isPathNavigation) {
        SetRangdomPath();
        isPathNavigation = true;
    }
    // Measured directly, because ComputingDistance updates m_PathDistance only when there is a
    // player. With a patrolDistance of 2 the leg ends within 2.5 m.
    if (engine::Vector3::Distance(m_PathSave, transform().position()) <= patrolDistance + ArrivalSlack)
        isPathNavigation = false;
}

// The timer runs only while the enemy is outside. Stepping back in pauses it without a reset, so
// someone who leaves with 0.4 s remaining is hurt 0.4 s after going out again.
void Enemy::UpdatePoison(float dt) {
    engine::Transform* circle = CircleTransform();
    if (!circle) return;
    IsPoisoning = engine::Vector3::Distance(transform().position(), circle->position()) > CircleRadius();
    if (!IsPoisoning) return;
    poisonTimer -= dt;
    if (poisonTimer > 0.0f) return;
    // Set before the damage, because Death compares hurtTarget with the circle's transform to
    // report a death by poison.
    hurtTarget = circle;
    TakeDamage(5.0f);
    poisonTimer = 1.0f;
}

// The single route for state changes after Init, so each real change is traced once and repeats
// are silent. The new state's method first runs on the next Update; the rest of the calling method
// still executes, and a later SetState in it wins.
void Enemy::SetState(EnemyState next) {
    if (next == m_state) return;
    engine::Context& ctx = engine::Context::Current();
    if (ctx.Trace().Enabled())
        ctx.Trace().Emit("enemy_state",
                         {{"enemy", traceId_}, {"from", StateName(m_state)}, {"to", StateName(next)}});
    m_state = next;
}

// --- Agent helpers -------------------------------------------------------------------------------

void Enemy::SetDestination(engine::Vector3 target) {
    // A switched-off agent, as after Death or OnDisable, gets no orders. The comparison uses
    // squared lengths, so 0.5 m becomes a limit of 0.25.
    engine::NavMeshAgent* agent = m_NavMeshAgent.Get();
    if (!agent || !agent->enabled()) return;
    // A target that has moved less than ReplanDistance keeps the path planned to it.
    if (agent->hasPath() && (agent->destination() - target).SqrMagnitude() < ReplanDistance * ReplanDistance)
        return;
    agent->SetDestination(target);
}

void Enemy::SetStoppingDistance(float d) {
    if (m_NavMeshAgent) m_NavMeshAgent->stoppingDistance = d;
}

void Enemy::SetAgentSpeed(float s) {
    if (m_NavMeshAgent) m_NavMeshAgent->speed = s;
}

// Height is dropped so the body stays upright. A point almost directly above or below, less than
// 0.1 mm away horizontally, gives no usable direction and leaves the rotation alone.
void Enemy::FaceTowards(engine::Vector3 point) {
    engine::Vector3 to = point - transform().position();
    to.y = 0;
    if (to.SqrMagnitude() < 1e-8f) return;
    transform().SetRotation(engine::Quaternion::LookRotation(to));
}

// --- Lock handling -----------------------------------------------------------------------------------

PlayerLocked* Enemy::TargetLock() {
    // The lookup is repeated only when the target changes. A target without the component is
    // remembered as null, so it is not searched again every frame; targetLockFor_ is only
    // compared, never dereferenced.
    if (m_Target.Get() != targetLockFor_) {
        targetLockFor_ = m_Target.Get();
        targetLock_ = m_Target ? m_Target->gameObject().GetComponent<PlayerLocked>() : nullptr;
    }
    return targetLock_.Get();
}

// Asks the shared PlayerLocked instance, whereas the add and remove requests go to the component
// on the target itself.
bool Enemy::HoldsLock() {
    PlayerLocked* limiter = PlayerLocked::_instance().Get();
    return limiter && limiter->Holds(&gameObject());
}

void Enemy::SendAddLock() {
    if (PlayerLocked* lock = TargetLock()) lock->AddLockedEnemy(&gameObject());
}

void Enemy::SendRemoveLock() {
    if (PlayerLocked* lock = TargetLock()) lock->RemoveLockedEnemy(&gameObject());
}

// Clears the enemy from the shared instance and, when the target carries a different PlayerLocked,
// from that one too. It uses m_Target, so it has to run while the target is still set.
void Enemy::LeaveLockList() {
    if (PlayerLocked* limiter = PlayerLocked::_instance().Get()) limiter->RemoveLockedEnemy(&gameObject());
    if (m_Target && TargetLock() && TargetLock() != PlayerLocked::_instance().Get())
        TargetLock()->RemoveLockedEnemy(&gameObject());
    isSendMsg = false;
}

// --- Paths ---------------------------------------------------------------------------------------------

void Enemy::SetRangdomPath() {
    SingledModeContraled* c = Controller();
    const std::string& scene = engine::Context::Current().ActiveScene().name;
    engine::Vector3 point;
    // Waypoints serve while more than 10 are alive, in waiting scenes, and when there is no
    // controller. At 10 or fewer the points come from around the circle, which draws the last
    // survivors together.
    if (scene == "WaitScene" || scene == SingledModeContraled::WaitSceneName || !c ||
        c->AliveCount() > 10.0f) {
        if (m_Paths.empty()) return;  // nowhere to go
        engine::GameObject* chosen =
            m_Paths[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_Paths.size()) - 1))]
                .Get();
        if (!chosen) return;
        point = chosen->transform().position();
    } else {
        engine::Transform* circle = CircleTransform();
        if (!circle) return;
        point = circle->position();
        // Both offsets are positive, from 10 to 229. A circle at x 100, z 100 with draws of 10 and
        // 229 gives the point x 110, z 329, at the circle's own height.
        point.x += static_cast<float>(engine::Random::Range(10, 229));
        point.z += static_cast<float>(engine::Random::Range(10, 229));
    }
    m_PathSave = point;
    // Measured at once: a stale distance would end this patrol leg before the next refresh.
    m_PathDistance = engine::Vector3::Distance(point, transform().position());
    // Goes straight to the agent and not through SetDestination, so a new leg is planned even if
    // its point lies within ReplanDistance of the old one.
    if (m_NavMeshAgent && m_NavMeshAgent->enabled()) m_NavMeshAgent->SetDestination(point);
}

// --- States ----------------------------------------------------------------------------------------------

void Enemy::Move() {
    // Watchdog against getting stuck. During the first second tempDis follows the path distance;
    // after two seconds the two are compared. Going from 40 m to 32 m is progress, while 40 m to
    // 39.5 m is a change of at most 1 m and sends the enemy chasing instead.
    unusualTimer += engine::Time::deltaTime();
    if (unusualTimer < 1.0f) tempDis = m_PathDistance;
    if (unusualTimer > 2.0f) {
        if (std::fabs(tempDis - m_PathDistance) <= 1.0f) SetState(EnemyState::Run);
        unusualTimer = 0.0f;
    }
    if (!m_Target) return;
    SetRun(true);
    SetAgentSpeed(runSpeed);
    // The angle is never negative, so with the default limits only the upper one of 90 matters:
    // the player has to be in the front half and nearer than findPlayerDistance.
    if (m_PlayerDistance < findPlayerDistance && m_angle > m_minAngle && m_angle < m_maxAngle && !isSendMsg) {
        // The request comes before HoldsLock, which reads the answer in the same frame.
        if (m_Target->gameObject().CompareTag("Player")) SendAddLock();
        if (HoldsLock())
            SetState(EnemyState::Run);
        else
            SetEscapePath();
    } else if (!isPathNavigation) {
        SetRangdomPath();
        isPathNavigation = true;
    }
    // When the leg is finished, the flag drops and the next frame in Move may draw a new point.
    if (patrolDistance + ArrivalSlack >= m_PathDistance) isPathNavigation = false;
}

void Enemy::SetEscapePath() {
    SetStoppingDistance(patrolDistance);
    // Negative z is behind the body. With a findPlayerDistance of 120 and the player 40 m ahead,
    // the point lies 90 m back, about 130 m from him and so out of sight range. It is fixed in
    // world space here and does not turn with the enemy.
    v = transform().TransformPoint({0, 0, -(findPlayerDistance - m_PlayerDistance + 10.0f)});
    isSendMsg = false;
    isPathNavigation = false;
    SetState(EnemyState::Escape);
}

void Enemy::Escape() {
    // The timer is shared with Move and AttackAI and is not cleared on entry, so time already
    // counted there shortens the five seconds.
    unusualTimer += engine::Time::deltaTime();
    if (unusualTimer >= 5.0f) {
        SetState(EnemyState::Run);
        unusualTimer = 0.0f;
    }
    m_EscapeDistance = engine::Vector3::Distance(v, transform().position());
    const float stopping = m_NavMeshAgent ? m_NavMeshAgent->stoppingDistance : patrolDistance;
    // Comes after the time-out test, so an enemy that arrives in the frame its time runs out goes
    // to Move, not Run.
    if (m_EscapeDistance < stopping + ArrivalSlack) SetState(EnemyState::Move);
    isPathNavigation = false;
    SetAgentSpeed(runSpeed);
    SetDestination(v);
    SetRun(true);
}

void Enemy::Run() {
    if (!m_Target) return;
    SetStoppingDistance(patrolDistance);
    SetAgentSpeed(runSpeed);
    SetDestination(m_Target->position());
    SetRun(true);
    // UnlockPlayer does not end the method. The tests below still run and can replace the Move
    // state: a player 20 m away at an angle of 120 costs the enemy its lock, yet it enters Attack,
    // which asks for the lock again.
    if (m_PlayerDistance > findPlayerDistance || m_angle > m_maxAngle) UnlockPlayer();
    PlayerLocked* limiter = PlayerLocked::_instance().Get();
    const auto* locked = limiter ? &limiter->LockedEnemys : nullptr;
    // Only the last enemy of a full list turns on a comrade. More than one entry is required so
    // that the first in the list, whom AttackAI fights, is someone else.
    if (locked && static_cast<int>(locked->size()) == limiter->maxLockByEnemy && locked->size() > 1 &&
        locked->back().Get() == &gameObject()) {
        SetStoppingDistance(attackDistance);
        // Gives its place back before the switch, so the list has room for another enemy while
        // this one fights its comrade.
        SendRemoveLock();
        SetState(EnemyState::AttackAI);
    } else if (m_PlayerDistance < attackDistance) {
        SetStoppingDistance(attackDistance);
        SetState(EnemyState::Attack);
    }
}

// Gives up the player and returns to patrol. Clearing isPathNavigation makes Move draw a fresh
// point instead of treating the chase as a leg in progress.
void Enemy::UnlockPlayer() {
    SetState(EnemyState::Move);
    SetStoppingDistance(patrolDistance);
    if (m_Target) SendRemoveLock();
    isSendMsg = false;
    isPathNavigation = false;
}

void Enemy::Attack() {
    // Without a place on the list the frame is spent only on asking for one; shooting and turning
    // wait until it is granted.
    if (!HoldsLock()) {
        if (m_Target && m_Target->gameObject().CompareTag("Player")) SendAddLock();
        return;
    }
    if (!m_Target) {
        UnlockPlayer();
        return;
    }
    // With 6 bullets the sixth counted shot fills the magazine count and starts a reload on a
    // following frame. Raising isReload first keeps this from restarting the animation every frame
    // and holds fire until OnReload.
    if (bullets <= static_cast<float>(m_bullet) && !isReload) {
        isReload = true;
        SetReload();
    }
    if (bullets > static_cast<float>(m_bullet) && !isReload) {
        SetRun(false);
        ShotRay(playerTarget ? playerTarget->position() : m_Target->position());
    }
    FaceTowards(m_Target->position());
    if (attackDistance < m_PlayerDistance) SetState(EnemyState::Run);
    // Runs after the distance test, so giving up wins over chasing when both apply. At 20 m and 70
    // degrees the player is lost; at 10 m he is kept, since FaceTowards has time to bring him back
    // in front.
    if (m_angle > 60.0f && m_PlayerDistance > attackMoveDistance) UnlockPlayer();
}

void Enemy::AttackAI() {
    unusualTimer += engine::Time::deltaTime();
    if (unusualTimer >= 5.0f) {
        SetState(EnemyState::Run);
        unusualTimer = 0.0f;
    }
    PlayerLocked* limiter = PlayerLocked::_instance().Get();
    // The opponent is read again each frame, so if the head of the list changes, the fight moves
    // to the new one. With an empty list the previous opponent stays.
    if (limiter && !limiter->LockedEnemys.empty()) {
        engine::GameObject* first = limiter->LockedEnemys.front().Get();
        m_AITarget = first ? &first->transform() : nullptr;
        if (m_AITarget) FaceTowards(m_AITarget->position());
    }
    if (!m_AITarget) return;
    // Same caching as in TargetLock: the Enemy component is fetched only when the opponent's
    // transform changes.
    if (m_AITarget.Get() != aiTargetFor_) {
        aiTargetFor_ = m_AITarget.Get();
        aiTargetEnemy_ = m_AITarget->gameObject().GetComponent<Enemy>();
    }
    const engine::Vector3 at = m_AITarget->position();
    aiDistance = engine::Vector3::Distance(at, transform().position());
    SetDestination(at);
    if (aiDistance > attackDistance) {
        SetRun(true);
    } else if (!isReload) {
        SetRun(false);
        ShotRay(at);
    }
    if (bullets < static_cast<float>(m_bullet) && !isReload) {
        isReload = true;
        SetReload();
    }
    Enemy* other = aiTargetEnemy_.Get();
    // The fight ends once the opponent is neither attacking nor patrolling, which includes dying,
    // or has no Enemy component. This is tested last, so it overrides a time-out to Run from the
    // same frame.
    if (!other || (other->m_state != EnemyState::Attack && other->m_state != EnemyState::Move)) {
        m_AITarget = nullptr;
        SetState(EnemyState::Move);
        aiDistance = 0.0f;
        SetStoppingDistance(patrolDistance);
        isSendMsg = false;
        isPathNavigation = false;
    }
}

void Enemy::AttackMove() {
    if (!m_AttackMove) return;
    SetStoppingDistance(0.0f);
    SetRun(true);
    m_attackTimer += engine::Time::deltaTime();
    // Changes direction every second in the order left, right, back, forward, each one unit away.
    // A timer of 5.3 is cut to 5, and 5 modulo 4 gives 1, so the step goes right.
    const int k = static_cast<int>(m_attackTimer) % 4;
    const engine::Vector3 local[] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    SetDestination(transform().TransformPoint(local[k]));
}

// --- Combat ------------------------------------------------------------------------------------------------

void Enemy::ShotRay(engine::Vector3 target) {
    // State methods call this every frame, and the time gate below sets the rate of fire. A shot
    // at 10 s with a drawn interval of 2 blocks further ones until the clock has passed 12.
    hurtTime = static_cast<float>(engine::Random::Range(1, 2));
    const float now = engine::Time::time();
    if (now <= nextFire) return;
    nextFire = now + hurtTime;

    SingledModeContraled* c = Controller();
    CharacterControl* player = c ? c->playingCharacter.Get() : nullptr;
    if (player) {
        engine::Transform& pt = player->transform();
        engine::Vector3 d = transform().position() - pt.position();
        if (d.Magnitude() <= MarkerRange) {
            d = d.Normalized();
            // The vector runs from the player to the shooter, so the dot products tell on which
            // side of him the shot was fired. Ahead gives index 2, behind 3, right 1 and left 0;
            // the larger component wins, and a tie counts as sideways.
            const float f = engine::Vector3::Dot(pt.forward(), d);
            const float r = engine::Vector3::Dot(pt.right(), d);
            int index;
            if (std::fabs(f) > std::fabs(r))
                index = f > 0 ? 2 : 3;
            else
                index = r > 0 ? 1 : 0;
            if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) hud->SetSoundDirShow(index);
        }
    }
    // Placed before the ray, so the effect plays even when the ray strikes nothing.
    if (currCom) currCom->SetIE();

    // The first thing in the ray's way decides the outcome. A wall between enemy and player takes
    // the shot, which is then traced as "other" and still uses a round.
    const engine::Vector3 origin = m_RayPoint ? m_RayPoint->position() : transform().position();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, target - origin, hit, engine::Physics::Infinity,
                                  engine::Physics::AllLayers))
        return;  // nothing at all: not counted

    const char* kind = "other";
    bool hitTarget = false;
    float damage = 0.0f;
    engine::GameObject* struck = hit.transform ? &hit.transform->gameObject() : hit.gameObject.Get();
    const std::string& tag = struck ? struck->tag() : hit.tag;
    if (tag == "Player") {
        kind = "player";
        CharacterControl* victim = struck ? struck->GetComponent<CharacterControl>() : nullptr;
        // Rolled only after the ray has reached the player: 8, 9 and 10 out of ten are hits, the
        // rest leave near-miss marks around him.
        if (engine::Random::Range(1, 10) > 7) {
            hitTarget = true;
            damage = 20.0f;
            if (victim) {
                victim->SetHurtUI(transform().position());
                victim->TakeDamage(damage, enemyName);
            }
        } else if (victim) {
            FakeImpactsAround(*victim);
        }
    } else if (tag == "bike") {
        kind = "bike";
        if (engine::Random::Range(1, 10) > 7) {
            hitTarget = true;
            damage = 30.0f;
            // The struck object may be a part of the vehicle, so the component that takes the
            // damage is searched for up its parents.
            if (BikeControl* bike = struck ? struck->GetComponentInParent<BikeControl>() : nullptr)
                bike->TakeDamage(damage);
        } else if (player) {
            // A miss on a vehicle puts the marks around the playing character, not around the
            // vehicle.
            FakeImpactsAround(*player);
        }
    } else if (tag == "carDoor") {
        kind = "car";
        if (engine::Random::Range(1, 10) > 7) {
            hitTarget = true;
            damage = 40.0f;
            if (CarControll* car = struck ? struck->GetComponentInParent<CarControll>() : nullptr)
                car->TakeDamage(damage);
        } else if (player) {
            FakeImpactsAround(*player);
        }
    }
    ++m_bullet;
    // Such a gun goes into reload after each counted shot, whatever remains in the magazine, and
    // the next shot waits until isReload is cleared.
    if (currWeapon && currWeapon->SGReload) {
        isReload = true;
        SetSGReload();
    }
    engine::Context& ctx = engine::Context::Current();
    if (ctx.Trace().Enabled())
        ctx.Trace().Emit("enemy_shot",
                         {{"enemy", traceId_}, {"target", kind}, {"hit", hitTarget}, {"damage", damage}});
}

// Hits on an enemy with no hit points left are ignored, so Death is requested once. Whoever deals
// the damage has to set hurtTarget beforehand to be credited.
void Enemy::TakeDamage(float damage) {
    if (hp <= 0.0f) return;
    hp -= damage;
    if (hp <= 0.0f) SetState(EnemyState::Death);
}

// Runs its steps once per life; OnEnable clears the guard. Credit, kill feed, counts and loot all
// need the object's references and position, so they come before it is deactivated.
void Enemy::Death() {
    if (deathDone_) return;
    deathDone_ = true;
    engine::Context& ctx = engine::Context::Current();
    if (m_Target)
        if (PlayerLocked* lock = TargetLock()) lock->RemoveEnemy(&gameObject());
    if (m_NavMeshAgent) m_NavMeshAgent->SetEnabled(false);
    SetWeaponType(-1);
    SetRun(false);
    if (!isDeath) {
        LeaveLockList();
        isDeath = true;
    }

    SingledModeContraled* c = Controller();
    CharacterControl* credited =
        hurtTarget ? hurtTarget->gameObject().GetComponent<CharacterControl>() : nullptr;
    if (credited) credited->AddKillCount();
    // The legacy offline player is credited and named the same way.
    PlayerMoveControlOffline* legacy =
        hurtTarget ? hurtTarget->gameObject().GetComponent<PlayerMoveControlOffline>() : nullptr;
    if (legacy) legacy->KillCount(legacy->KillCount() + 1);

    engine::Transform* circle = CircleTransform();
    // Compared by identity with the transform that UpdatePoison stored, so a later hit by anyone
    // who sets hurtTarget takes the death away from the circle.
    const bool byCircle = hurtTarget && circle && hurtTarget.Get() == circle;
    std::string killer;
    GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get();
    if (byCircle) {
        Localization* local =
            hud && hud->killReport ? hud->killReport->GetComponent<Localization>() : nullptr;
        killer = local ? local->GetText("Smog") : std::string();
        if (killer.empty()) killer = "Smog";  // no language table: the key itself
        if (hud) hud->SetKillReport(killer, enemyName, 0);
    } else {
        CharacterControl* player = c ? c->playingCharacter.Get() : nullptr;
        killer = player ? player->playerName : legacy ? legacy->playerName : std::string();
        if (hud) hud->SetKillReport(killer, enemyName, 1);
    }
    if (c) {
        c->reportTimer = 0.0f;
        // Lowered before the trace event below, which therefore reports the number left after this
        // death.
        c->AliveCount(c->AliveCount() - 1.0f);
        if (enemyID >= 0 && static_cast<size_t>(enemyID) < c->enemyDeathPrefabs.size() &&
            !c->enemyDeathPrefabs[static_cast<size_t>(enemyID)].empty())
            ctx.Instantiate(c->enemyDeathPrefabs[static_cast<size_t>(enemyID)], transform().position(),
                            transform().rotation());
        else
            engine::LogWarning("Enemy: no death body " + std::to_string(enemyID) + " for " + name());
    }
    // Only the zone's own list is handled here; the controller's lists are updated by OnDisable
    // when the object is switched off.
    if (EnemyCreatTriggerOffline* zone = enemyCreate.Get()) {
        engine::GameObject* me = &gameObject();
        std::erase_if(zone->enemyList, [me](const auto& e) { return e.Get() == me; });
    }
    DropItem();
    const bool box = boxDropped_;
    if (ctx.Trace().Enabled())
        ctx.Trace().Emit("enemy_death", {{"enemy", traceId_},
                                         {"name", enemyName},
                                         {"killer", killer},
                                         {"cause", byCircle ? "circle" : (credited ? "player" : "other")},
                                         {"credited", credited != nullptr},
                                         {"alive", c ? c->AliveCount() : 0.0f},
                                         {"box", box},
                                         {"pos", Json(transform().position())}});
    // Has to stay last. It sets off OnDisable, which clears the waypoints and moves the enemy to
    // dieEnemyList, and it makes Update stop right after Death returns.
    gameObject().SetActive(false);
}

// No gun means no box. boxDropped_ records that a box was placed, not that it was filled: an
// unknown weapon template leaves an empty box and the flag still true.
void Enemy::DropItem() {
    boxDropped_ = false;
    if (!currWeapon) return;
    engine::Context& ctx = engine::Context::Current();
    engine::GameObject* box =
        ctx.Instantiate("GameProps/Props/Box", transform().position(), engine::Quaternion::identity());
    if (!box) return;
    boxDropped_ = true;
    // The gun model's name is the weapon template's; an unknown one fills nothing.
    const std::string weapon = "GameProps/Weapons/" + currWeapon->gameObject().name();
    if (!ctx.Content().Template(weapon)) {
        engine::LogWarning("Enemy: no weapon template " + weapon + " for " + name() + "'s box");
        return;
    }
    if (Box* loot = box->GetComponent<Box>()) loot->SetAIDropItemToBox(engine::Template{weapon});
}

void Enemy::Reload() {
    isReload = true;
    SetReload();
}

void Enemy::SGReload() {
    isReload = true;
    SetSGReload();
}

// Writes index only when there is a gun, so on a null result the caller's value is unchanged.
EnemyWeapon* Enemy::GunInHand(int& index) const {
    if (!currWeapon) return nullptr;
    index = randomWeapon;
    return currWeapon.Get();
}

// Ends both kinds of reload. Apart from a new enable, this is the only place that clears isReload
// and the shot count, so a reload clip has to raise this event before the enemy can fire again.
void Enemy::OnReload() {
    isReload = false;
    m_bullet = 0;
}

void RegisterEnemy(engine::TypeRegistry& reg) {
    using E = Enemy;
    using B = EnemyBase;
    reg.Component<E>("Enemy")
        .Field("_animator", &B::_animator)
        .Field("enemyID", &E::enemyID)
        .Field("enemyWeapons", &E::enemyWeapons)
        .Field("hurtTime", &E::hurtTime)
        .Field("m_maxAngle", &E::m_maxAngle)
        .Field("m_minAngle", &E::m_minAngle)
        .Field("m_AttackMove", &E::m_AttackMove)
        .Field("isWait", &E::isWait)
        .Field("poisonTimer", &E::poisonTimer);
    // These names are looked up as text: Start and DoInvoke schedule the first two through the
    // invoke calls. Renaming a method means changing the string here and at each place that uses
    // it.
    reg.Method<&E::ComputingDistance>("ComputingDistance");
    reg.Method<&E::OnRandomWeapon>("OnRandomWeapon");
    reg.Method<&E::SetEscapePath>("SetEscapePath");
    // Animation events.
    reg.Method<&E::Reload>("Reload");
    // Animation clips refer to these events by the registered names, so the strings have to match
    // those in the clips. That is also why footStep is registered although it does nothing.
    reg.Method<&E::SGReload>("SGReload");
    reg.Method<&E::OnReload>("OnReload");
    reg.Method<&E::footStep>("footStep");
    reg.Method<&E::StepAudio>("StepAudio");
}

}  // namespace game
