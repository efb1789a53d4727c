/*
 * Turns crossings of the poison circle's collider into poison timers on characters, whether they
 * walk through or are carried by a vehicle or horse. Enter and exit share one path and differ only
 * in the timer value, which also tells the trace which side the character is on. The class also
 * picks random centres from its markers by probing the ground below them. Separately, it traces
 * the circle and safe area when shown or hidden and, at most once a second, while either changes.
 */
#include "game/flow/circle/DuQuanTrigger.h"

#include "engine/core/base/Random.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "game/character/CharacterControl.h"
#include "game/character/vehicles/HorseControl.h"
#include "game/character/vehicles/TransportationBase.h"
#include "game/flow/circle/SafeArea.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/AIMotor.h"
#include "net/NetworkView.h"

namespace game {

namespace {
nlohmann::json Json(engine::Vector3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// The copy of a character that its own client drives (offline: the only one).
bool IsLocalCopy(const engine::GameObject& object, int32_t& viewId) {
    auto* view = object.GetComponent<net::NetworkView>();
    // Written before the early return, so the caller gets a usable id even offline; 0 means the
    // object has no network view.
    viewId = view ? view->ViewId() : 0;
    if (!view || !RPCSender::InRoom()) return true;
    return view->isMine();
}
}  // namespace

void DuQuanTrigger::Awake() {
    Instance() = this;
}

// Measured between two scene points rather than stored, so it follows them as they move; 0 when
// either is missing.
float DuQuanTrigger::duQuanRadius() const {
    if (!centerPoint || !edgePoint) return 0.0f;
    return engine::Vector3::Distance(centerPoint->position(), edgePoint->position());
}

engine::Vector3 DuQuanTrigger::RandomPos(int index, int end) {
    const int count = static_cast<int>(pos.size());
    // The range is half-open and clamped to the list: with 4 markers, index -1 and end 10 visit
    // markers 0 to 3.
    const int lo = std::max(index, 0);
    const int hi = std::min(end, count);
    std::vector<engine::Vector3> candidates;
    for (int i = lo; i < hi; ++i) {
        if (!pos[static_cast<size_t>(i)]) continue;
        engine::Vector3 p = pos[static_cast<size_t>(i)]->position();
        // The probe starts 250 units above the marker and looks down without limit. A marker
        // qualifies only if the ray meets the ground layer and nothing on the no-circle layer.
        engine::Vector3 from = p + engine::Vector3::up() * 250.0f;
        if (!engine::Physics::Raycast(from, engine::Vector3::down(), engine::Physics::Infinity,
                                      1 << GroundLayer))
            continue;
        if (engine::Physics::Raycast(from, engine::Vector3::down(), engine::Physics::Infinity,
                                     1 << NoCircleLayer))
            continue;
        candidates.push_back(p);
    }
    // With no usable marker the circle's own position is returned, and no random number is drawn.
    if (candidates.empty()) return transform().position();
    return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size()) - 1))];
}

void DuQuanTrigger::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag("Player"))
        if (auto* character = object.GetComponent<CharacterControl>()) HandOver(*character, 100.0f);
    // Outside the tag test, because the vehicle or horse that carries a character need not be
    // tagged as a player itself.
    HandOverToRider(object, 100.0f);
}

void DuQuanTrigger::OnTriggerExit(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag("Player"))
        if (auto* character = object.GetComponent<CharacterControl>()) HandOver(*character, 1.0f);
    HandOverToRider(object, 1.0f);
    // Bots get no timer here; in a room, leaving the circle starts their own status routine
    // instead.
    if (RPCSender::InRoom())
        if (auto* bot = object.GetComponent<AIMotor>())
            bot->StartRoutine(bot->SendSafeStatus(), "SendSafeStatus");
}

void DuQuanTrigger::HandOverToRider(engine::GameObject& object, float timer) {
    // A rider's own collider is off while it rides: the car, bike or horse carries it across.
    if (auto* vehicle = object.GetComponent<TransportationBase>())
        if (CharacterControl* driver = vehicle->m_Player.Get()) HandOver(*driver, timer);
    if (auto* horse = object.GetComponent<HorseControl>())
        if (CharacterControl* rider = horse->_charCon.Get()) HandOver(*rider, timer);
}

void DuQuanTrigger::HandOver(CharacterControl& character, float timer) {
    // Applied to every copy of the character, before the ownership test; only the trace line below
    // is limited to the copy this client drives. Timer 100 is traced as inside, timer 1 as
    // outside.
    character.SetPosionTimer(timer, damage);
    int32_t viewId = 0;
    if (!IsLocalCopy(character.gameObject(), viewId)) return;
    engine::TraceWriter& trace = engine::Context::Current().Trace();
    if (trace.Enabled())
        trace.Emit("poison", {{"view", viewId},
                              {"name", character.gameObject().name()},
                              {"inside", timer > 1.0f},
                              {"damage", damage}});
}

void DuQuanTrigger::OnEnable() {
    TraceCircle(true);
}

void DuQuanTrigger::OnDisable() {
    // A circle being destroyed, or a scene being torn down, is not hidden by the match.
    if (IsDestroyPending() || gameObject().IsDestroyPending()) return;
    // The phase test covers objects switched off by a scene change, which the destroy flags above
    // may not show.
    if (engine::Context::Current().CurrentPhase() == engine::Context::Phase::SceneLoad) return;
    TraceCircle(false);
}

void DuQuanTrigger::Update() {
    engine::Context& ctx = engine::Context::Current();
    if (!ctx.Trace().Enabled()) return;
    float now = engine::Time::time();
    // A change inside the one-second window is delayed, not lost: after a trace at 10.0 s, a move
    // at 10.4 s still differs from the recorded counts and is written on the first frame from 11.0
    // s.
    if (now - lastCircleTrace_ < 1.0f) return;
    SafeArea* safe = SafeArea::Instance().Get();
    uint64_t own = transform().changeCount();
    uint64_t safeChange = safe ? safe->transform().changeCount() : 0;
    if (own == tracedOwnChange_ && safeChange == tracedSafeChange_) return;
    TraceCircle(true);
}

void DuQuanTrigger::TraceCircle(bool shown) {
    engine::TraceWriter& trace = engine::Context::Current().Trace();
    if (!trace.Enabled()) return;
    SafeArea* safe = SafeArea::Instance().Get();
    // Show and hide traces also pass through here, so they restart the one-second window and reset
    // the counts that Update compares.
    lastCircleTrace_ = engine::Time::time();
    tracedOwnChange_ = transform().changeCount();
    tracedSafeChange_ = safe ? safe->transform().changeCount() : 0;
    engine::Vector3 centre = centerPoint ? centerPoint->position() : transform().position();
    // Stays a JSON null when there is no safe area, which tells that case apart from a safe area
    // at the origin.
    nlohmann::json safePos;
    if (safe)
        safePos = Json(safe->centerPoint ? safe->centerPoint->position() : safe->transform().position());
    trace.Emit("circle", {{"shown", shown},
                          {"pos", Json(centre)},
                          {"radius", duQuanRadius()},
                          {"safePos", std::move(safePos)},
                          {"safeRadius", safe ? safe->SafeAreaRadius() : 0.0f}});
}

void RegisterDuQuanTrigger(engine::TypeRegistry& reg) {
    reg.Component<DuQuanTrigger>("DuQuanTrigger")
        .Field("centerPoint", &DuQuanTrigger::centerPoint)
        .Field("edgePoint", &DuQuanTrigger::edgePoint)
        .Field("pos", &DuQuanTrigger::pos)
        .Field("damage", &DuQuanTrigger::damage);
}

}  // namespace game
