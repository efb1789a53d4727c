/*
 * Drives an offline spawn zone from three directions: trigger contacts, a repeating check of the
 * alive count, and a per-frame look at a held paratrooper body. Contacts set normalEnter and
 * isEnter, which the repeating check reads to decide whether a wave may start. Fills go through
 * the CreatWait routine to CreatEnemy, while a landed body is converted by DownCreat. Both add the
 * new enemy to the zone's list and to the match controller's, and EnemyOff takes it out of both
 * again.
 */
#include "game/opponents/enemies/EnemyCreatTriggerOffline.h"

#include <algorithm>

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Collider.h"
#include "game/character/CharacterControl.h"
#include "game/character/glider/FlightScript.h"
#include "game/character/vehicles/HorseControl.h"
#include "game/character/vehicles/TransportationBase.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/opponents/enemies/DownCreatOffline.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/opponents/paths/Paths.h"

namespace game {

namespace {

SingledModeContraled* Controller() {
    return SingledModeContraled::Instance().Get();
}

// --- What other parts of the match provide ------------------------------------------------------
// Under a parachute: the character's parachute model is shown.
bool UnderParachute(CharacterControl& character) {
    return character.parachuteTemp && character.parachuteTemp->activeInHierarchy();
}
// A ridden glider, a driven car or bike, or a ridden horse.
bool IsRiddenGlider(engine::GameObject& o) {
    FlightScript* glider = o.GetComponentInParent<FlightScript>();
    return glider && glider->objPlayer;
}
bool IsDrivenVehicleOrHorse(engine::GameObject& o) {
    if (TransportationBase* vehicle = o.GetComponentInParent<TransportationBase>();
        vehicle && vehicle->m_Player)
        return true;
    HorseControl* horse = o.GetComponentInParent<HorseControl>();
    return horse && horse->canControll;
}

// A group without a Paths component yields an empty list, so enemies are still placed, only with
// no waypoints.
std::vector<engine::Ref<engine::GameObject>> WaypointsOf(engine::GameObject& group) {
    Paths* paths = group.GetComponent<Paths>();
    return paths ? paths->m_Paths : std::vector<engine::Ref<engine::GameObject>>{};
}

// Walks depth first, adding a parent before its children. An inactive or skipped object ends the
// walk on its branch, so nothing below it becomes a spawn point.
void CollectActive(engine::Transform& t, const engine::GameObject* skip,
                   std::vector<engine::Ref<engine::GameObject>>& out) {
    for (engine::Transform* child : t.children()) {
        engine::GameObject& o = child->gameObject();
        if (&o == skip || !o.activeInHierarchy()) continue;
        out.push_back(&o);
        CollectActive(*child, skip, out);
    }
}

}  // namespace

void EnemyCreatTriggerOffline::Awake() {
    // Hidden before the walk, and also passed as the skipped object, so waypoints are never
    // collected as spawn points.
    if (path) path->SetActive(false);
    enemyCreatPos.clear();
    CollectActive(transform(), path.Get(), enemyCreatPos);
    CheckAICreate();
    InvokeRepeating("CheckAICreate", CheckInterval, CheckInterval);
}

bool EnemyCreatTriggerOffline::IsFinalZone() const {
    SingledModeContraled* c = Controller();
    return c && static_cast<float>(triggerID) == c->triggerID;
}

std::vector<engine::Ref<engine::GameObject>> EnemyCreatTriggerOffline::Waypoints() const {
    return path ? WaypointsOf(*path) : std::vector<engine::Ref<engine::GameObject>>{};
}

void EnemyCreatTriggerOffline::TraceActive(bool active) {
    engine::Context& ctx = engine::Context::Current();
    SingledModeContraled* c = Controller();
    ctx.Trace().Emit("zone_active", {{"zone", triggerID},
                                     {"active", active},
                                     {"final", IsFinalZone()},
                                     {"alive", c ? c->AliveCount() : 0.0f}});
}

// --- Waves ----------------------------------------------------------------------------------------

void EnemyCreatTriggerOffline::StartFill(const char* band, float upper) {
    // The trace's band is text when a name is given and the numeric upper bound otherwise; upper
    // is ignored for a named band. The spawning itself comes later, in CreatWait.
    SingledModeContraled* c = Controller();
    nlohmann::json b = band ? nlohmann::json(band) : nlohmann::json(upper);
    engine::Context::Current().Trace().Emit(
        "zone_wave", {{"zone", triggerID}, {"band", b}, {"alive", c ? c->AliveCount() : 0.0f}});
    StartRoutine(CreatWait(), "CreatWait");
}

// Each row holds a wave's upper bound, its lower bound and the end of its re-arm range. At 78
// alive an entered zone starts the 80 wave and sets aliveCountCreate; at 74 the flag clears; at 50
// the next wave can start. All rows share that flag, so a count that drops from 78 straight to 48
// between two checks starts no wave at 48, and the flag clears only at 45 or below.
void EnemyCreatTriggerOffline::CheckAICreate() {
    SingledModeContraled* c = Controller();
    if (!c) return;
    const float a = c->AliveCount();
    const float bands[3][3] = {{80, 75, 50}, {50, 45, 40}, {40, 35, 25}};
    for (const auto& band : bands) {
        if (a <= band[0] && a > band[1] && !aliveCountCreate && normalEnter) {
            StartFill(nullptr, band[0]);
            aliveCountCreate = true;
        } else if (a <= band[1] && a > band[2] && aliveCountCreate) {
            aliveCountCreate = false;
        }
    }
    // No row clears the flag at 25 or below, so once this wave has started the remaining checks in
    // this range do nothing.
    if (a <= 25 && a > 15 && !aliveCountCreate && normalEnter) {
        StartFill(nullptr, 25);
        aliveCountCreate = true;
    }
    // Tests isEnter instead of normalEnter, since a player who enters at 9 or fewer alive never
    // passes through Activate. isCreat is shared with OnTriggerEnter, so whichever gets here first
    // uses up the single final fill.
    if (a <= 9 && !isCreat && isEnter && IsFinalZone()) {
        if (path) path->SetActive(true);
        StartFill("final", 0);
        isCreat = true;
    }
    if (a <= 15 && a > 10) CheckAIInTrigger();
}

// The limits are checked in CreatEnemy after the delay, so they use the alive count at that
// moment, not the one that started the wave.
engine::Routine EnemyCreatTriggerOffline::CreatWait() {
    co_await engine::Wait::Seconds(FillDelay);
    CreatEnemy();
}

void EnemyCreatTriggerOffline::CreatEnemy() {
    SingledModeContraled* c = Controller();
    if (!c) return;
    const std::vector<engine::Ref<engine::GameObject>> waypoints = Waypoints();
    for (const auto& point : enemyCreatPos) {
        if (!point) continue;
        const float a = c->AliveCount();
        // Both limits are tested anew for each point because every spawn lengthens both lists.
        // With 20 alive, 18 listed enemies allow one more and 19 allow none; a zone with 5 spawn
        // points stops at 5 of its own.
        if (!(static_cast<float>(c->enemyList.size()) < a - 1.0f && enemyList.size() < enemyCreatPos.size()))
            continue;
        // Read before the enemy is requested, so the trace tells whether dieEnemyList had entries
        // at that time.
        const bool reused = !c->dieEnemyList.empty();
        engine::GameObject* enemy =
            c->OnGetEnemy(point->transform().position(), engine::Quaternion::identity());
        Enemy* e = enemy ? enemy->GetComponent<Enemy>() : nullptr;
        // Ends the whole fill, not just this point; enemies placed earlier in the loop stay.
        if (!e) {
            if (enemy) engine::LogWarning("EnemyCreatTriggerOffline: " + enemy->name() + " is not an enemy");
            return;
        }
        e->SetWeaponOnActive(false);
        // Called before the enemy is added, so enemyList does not yet contain the enemy being set
        // up.
        e->InitPathAndAIEnemy(waypoints, enemyList, this);
        enemyList.push_back(enemy);
        c->enemyList.push_back(enemy);
        Enemy::TraceSpawn(*enemy, triggerID, reused, false);
    }
}

// Clears enemies left in a zone that is not entered; CheckAICreate calls it while the count is
// above 10 and at most 15.
void EnemyCreatTriggerOffline::CheckAIInTrigger() {
    if (!normalEnter && !enemyList.empty()) EnemyOff();
}

void EnemyCreatTriggerOffline::EnemyOff() {
    SingledModeContraled* c = Controller();
    // Deactivating an enemy changes the lists it is in; walk a copy.
    const std::vector<engine::Ref<engine::GameObject>> leaving = enemyList;
    for (const auto& ref : leaving) {
        engine::GameObject* enemy = ref.Get();
        if (!enemy) continue;
        enemy->SetActive(false);
        // Leaving the controller's list frees room under the limit that CreatEnemy tests, so other
        // zones can fill.
        if (c) std::erase_if(c->enemyList, [enemy](const auto& e) { return e.Get() == enemy; });
    }
    enemyList.clear();
}

// --- Entrants -----------------------------------------------------------------------------------------

EnemyCreatTriggerOffline::Entrant EnemyCreatTriggerOffline::Classify(engine::Collider& other,
                                                                     bool* underParachute) {
    // The Player tag is tested first, so a tagged object counts as on foot whatever it is parented
    // to. A player without a CharacterControl is reported as under a parachute, which keeps
    // OnTriggerEnter from starting a fill. Callers that don't need that answer pass null.
    engine::GameObject& o = other.gameObject();
    if (o.CompareTag("Player")) {
        if (underParachute) {
            CharacterControl* character = o.GetComponent<CharacterControl>();
            *underParachute = !character || UnderParachute(*character);
        }
        return Entrant::OnFoot;
    }
    if (IsRiddenGlider(o)) return Entrant::Glider;
    if (IsDrivenVehicleOrHorse(o)) return Entrant::Vehicle;
    return Entrant::None;
}

void EnemyCreatTriggerOffline::Activate() {
    if (path) path->SetActive(true);
    if (gameProps) gameProps->SetActive(true);
    // Repeated entries show the props and waypoints again, but the trace is written only when the
    // zone goes from dormant to active.
    if (!normalEnter) {
        normalEnter = true;
        TraceActive(true);
    }
}

void EnemyCreatTriggerOffline::OnTriggerEnter(engine::Collider& other) {
    SingledModeContraled* c = Controller();
    if (!c) return;
    engine::GameObject& o = other.gameObject();
    // hasCreated limits the zone to one held body at a time, until DownCreat clears it.
    if (o.CompareTag("DownCreat") && !hasCreated) {
        if (DownCreatOffline* body = o.GetComponent<DownCreatOffline>()) {
            downCreat = body;
            hasCreated = true;
            heldIndex_ = body->index;
            // A body without a moveTo target uses its position at the moment of contact.
            heldLandPoint_ = body->moveTo ? body->moveTo->position() : o.transform().position();
            body->heldByZone = triggerID;
        }
        return;
    }
    bool underParachute = false;
    const Entrant entrant = Classify(other, &underParachute);
    if (entrant == Entrant::None) return;
    const float a = c->AliveCount();
    if (a > 9) {
        Activate();
        // An entry's fill is not a wave: it is not traced as one.
        if ((entrant == Entrant::OnFoot && !underParachute) || entrant == Entrant::Vehicle)
            StartRoutine(CreatWait(), "CreatWait");
    }
    const bool final = IsFinalZone();
    // Set at any alive count, so a player already inside when the count falls to 9 still gets the
    // final fill from CheckAICreate.
    if (final) isEnter = true;
    if (a <= 9 && final && !isCreat && entrant != Entrant::Glider) {
        if (gameProps) gameProps->SetActive(true);
        if (path) path->SetActive(true);
        StartFill("final", 0);
        isCreat = true;
    }
}

void EnemyCreatTriggerOffline::OnTriggerExit(engine::Collider& other) {
    SingledModeContraled* c = Controller();
    if (!c || Classify(other, nullptr) == Entrant::None) return;
    const bool final = IsFinalZone();
    // The final zone keeps its enemies, props and waypoints once fewer than 10 are alive; any
    // other zone is cleared at every count.
    if (c->AliveCount() >= 10 || !final) {
        EnemyOff();
        if (gameProps) gameProps->SetActive(false);
        if (path) path->SetActive(false);
    }
    if (!final) {
        // A zone that was never activated has nothing to report, so its exit is not traced.
        if (normalEnter) TraceActive(false);
        normalEnter = false;
    } else {
        engine::LogInfo("Player Exit");
        isEnter = false;
    }
}

// --- Paratroopers ---------------------------------------------------------------------------------------

void EnemyCreatTriggerOffline::Update() {
    // Starts the conversion once per body: DownCreat sets downCreated before its first wait, and
    // that stops later frames from starting another.
    DownCreatOffline* body = downCreat.Get();
    if (hasCreated && body && normalEnter && !body->downCreated) StartRoutine(DownCreat(), "DownCreat");
}

engine::Routine EnemyCreatTriggerOffline::DownCreat() {
    if (DownCreatOffline* body = downCreat.Get()) body->downCreated = true;
    // A body that is gone has landed: it is removed only after landing. The wait is a named
    // local (a temporary holding a handle inside the co_await expression is not safe with
    // every compiler), and it reads the held body through this zone.
    auto landed = engine::Wait::Until([this] {
        DownCreatOffline* held = downCreat.Get();
        return !held || held->isDestory;
    });
    co_await landed;
    SingledModeContraled* c = Controller();
    // Cleared before the early exits, so a failed conversion still frees the zone for another
    // body. No wait follows, so a new body cannot replace the held index and landing point before
    // they are used.
    hasCreated = false;
    if (!c) co_return;
    // The negative test must come first: cast to size_t, -1 would become a huge index.
    if (heldIndex_ < 0 || static_cast<size_t>(heldIndex_) >= c->enemyPrefabs.size() ||
        c->enemyPrefabs[static_cast<size_t>(heldIndex_)].empty()) {
        engine::LogWarning("EnemyCreatTriggerOffline: paratrooper template " + std::to_string(heldIndex_) +
                           " is not one of the enemy templates; not converted");
        co_return;
    }
    // Creates a new enemy instead of asking OnGetEnemy, and applies neither of the limits in
    // CreatEnemy.
    engine::GameObject* enemy = engine::Context::Current().Instantiate(
        c->enemyPrefabs[static_cast<size_t>(heldIndex_)], heldLandPoint_, engine::Quaternion::identity());
    Enemy* e = enemy ? enemy->GetComponent<Enemy>() : nullptr;
    if (!e) co_return;
    e->SetWeaponOnActive(true);
    e->InitPathAndAIEnemy(Waypoints(), enemyList, this);
    enemyList.push_back(enemy);
    c->enemyList.push_back(enemy);
    Enemy::TraceSpawn(*enemy, triggerID, false, true);
}

void RegisterEnemyCreatTriggerOffline(engine::TypeRegistry& reg) {
    using Z = EnemyCreatTriggerOffline;
    reg.Component<Z>("EnemyCreatTriggerOffline")
        .Field("triggerID", &Z::triggerID)
        .Field("gameProps", &Z::gameProps)
        .Field("path", &Z::path);
    // These names match the strings given to InvokeRepeating and StartRoutine; rename them
    // together.
    reg.Method<&Z::CheckAICreate>("CheckAICreate");
    reg.Method<&Z::CreatWait>("CreatWait");
    reg.Method<&Z::DownCreat>("DownCreat");
}

}  // namespace game
