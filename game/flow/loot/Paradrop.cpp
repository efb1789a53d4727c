/*
 * Brings a crate down to a landing point and turns the first qualifying touch into loot. Start
 * settles where the crate goes, Update moves it there and then calls Land once, and OnTriggerEnter
 * ignores touches until Descending is false. Every client runs the descent and the landing switch
 * on its own copy, but in a room just the master gets past the first check in Open.
 * `particleActive` guards the landing switch and `opened_` guards the contents.
 */
#include "game/flow/loot/Paradrop.h"

#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/character/vehicles/HorseControl.h"
#include "game/character/vehicles/TransportationBase.h"
#include "game/flow/loot/LootRoom.h"
#include "game/flow/loot/ParadropCanvas.h"
#include "game/flow/loot/PlantReset.h"
#include "game/flow/match/MatchControllerBase.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"

namespace game {

namespace {

// How far (horizontally) a crate may stand from the airdrop point it was made above.
constexpr float LandingPointTolerance = 0.5f;

// The online controller wins when both exist; null means neither does, and FindLandingPoint then
// goes straight to its ray.
MatchControllerBase* Controller() {
    if (SrealControlSyem* online = SrealControlSyem::Instance().Get()) return online;
    return SingledModeContraled::Instance().Get();
}

// A random entry of `list`, or null when it is empty.
const engine::Template* Pick(const std::vector<engine::Template>& list) {
    if (list.empty()) return nullptr;
    // Both ends of the range can be drawn, hence the minus one: a list of 3 draws index 0, 1 or 2.
    // The empty list has to be ruled out first, since its range would end at -1.
    return &list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size()) - 1))];
}

}  // namespace

// `moveTo` is read afresh at each call, so a landing point that moves is followed. If its
// transform is gone, the crate falls back on `landing_`, which stays empty unless the ray in
// FindLandingPoint hit ground.
std::optional<engine::Vector3> Paradrop::Target() const {
    if (const engine::Transform* to = moveTo.Get()) return to->position();
    return landing_;
}

// The exact comparison works because MoveTowards yields the target itself once the step covers the
// remaining distance. With no target this is false, so the crate counts as landed.
bool Paradrop::Descending() const {
    std::optional<engine::Vector3> to = Target();
    return to && transform().position() != *to;
}

void Paradrop::Start() {
    // Online, every copy tells its client's controller (airdrop timer, landing point, notice).
    if (SrealControlSyem* online = SrealControlSyem::Instance().Get())
        online->AirdropStarted(gameObject(), moveTo);
    if (!moveTo) FindLandingPoint();
    if (ParadropCanvas* marker = ParadropCanvas::Instance().Get()) {
        marker->gameObject().SetActive(true);
        marker->target = &transform();
    }
}

void Paradrop::FindLandingPoint() {
    engine::Vector3 here = transform().position();
    // Distances are compared squared, so the limit is 0.5 * 0.5 = 0.25. A point 0.3 off in both x
    // and z gives 0.18 and qualifies; 0.4 off in both gives 0.32 and does not. `best` then shrinks
    // to the nearest point so far.
    float best = LandingPointTolerance * LandingPointTolerance;
    engine::Transform* found = nullptr;
    if (MatchControllerBase* controller = Controller()) {
        for (const engine::Ref<engine::Transform>& point : controller->paradropPos) {
            engine::Transform* p = point.Get();
            if (!p) continue;
            engine::Vector3 at = p->position();
            // A point above the crate would make it rise, so it is passed over.
            if (at.y > here.y) continue;
            float dx = at.x - here.x, dz = at.z - here.z;
            float d2 = dx * dx + dz * dz;
            if (d2 <= best) {
                best = d2;
                found = p;
            }
        }
    }
    if (found) {
        moveTo = found;
        return;
    }
    engine::RaycastHit hit;
    // Only the first thing under the crate counts: if that is not ground, `landing_` stays empty
    // and the crate lands where it is.
    if (engine::Physics::Raycast(here, engine::Vector3::down(), hit) && hit.layer == PlantReset::GroundLayer)
        landing_ = hit.point;
}

// The frame that reaches the point still returns early, so Land runs on the next Update. At the
// default speed of 20, a frame of 0.02 s moves the crate 0.4, and a drop of 200 takes about 10 s.
void Paradrop::Update() {
    if (Descending()) {
        engine::Vector3 to = *Target();
        transform().SetPosition(
            engine::Vector3::MoveTowards(transform().position(), to, dropSpeed * engine::Time::deltaTime()));
        return;
    }
    if (!particleActive) Land();
}

void Paradrop::Land() {
    particleActive = true;
    engine::Transform& t = transform();
    if (t.childCount() > 0) t.GetChild(0)->gameObject().SetActive(false);
    if (t.childCount() > 1) t.GetChild(1)->gameObject().SetActive(true);
    engine::Context::Current().Trace().Emit(
        "airdrop_land", {{"view", loot::ViewIdOf(gameObject())}, {"pos", loot::Json(t.position())}});
}

// An empty vehicle does not end the test; the collider can still qualify through a horse above it.
bool Paradrop::IsOpener(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (o.CompareTag("Player")) return true;
    if (TransportationBase* vehicle = o.GetComponentInParent<TransportationBase>())
        if (vehicle->m_Player) return true;
    if (HorseControl* horse = o.GetComponentInParent<HorseControl>())
        if (horse->canControll) return true;
    return false;
}

void Paradrop::OnTriggerEnter(engine::Collider& other) {
    // A touch during the descent is dropped, not kept for the landing.
    if (Descending() || opened_) return;
    if (!IsOpener(other)) return;
    Open();
}

void Paradrop::Open() {
    net::NetworkService* room = loot::ServiceInRoom();
    // This return comes before `opened_` is set, so a client that becomes master later can still
    // open the crate on a new touch.
    if (room && !room->Session().IsMasterClient()) return;
    opened_ = true;
    engine::Context& ctx = engine::Context::Current();
    nlohmann::json items = nlohmann::json::array();
    for (size_t i = 0; i < weaponsPos.size(); ++i) {
        // With 4 points, indices 0 to 2 draw from `weapons` and index 3 from `props`; a single
        // point gives a prop alone.
        bool last = i + 1 == weaponsPos.size();
        const engine::Template* choice = Pick(last ? props : weapons);
        engine::Transform* point = weaponsPos[i].Get();
        if (!choice || !point) continue;
        engine::Vector3 pos = point->position();
        std::string path;
        engine::GameObject* item = nullptr;
        if (room) {
            path = std::string(last ? "GameProps/Props/" : "GameProps/Weapons/") +
                   MatchControllerBase::ResourceName(*choice);
            item = room->InstantiateRoomObject(path, pos, engine::Quaternion::identity());
        } else {
            path = choice->path;
            item = ctx.Instantiate(*choice, pos);
        }
        if (!item) {
            engine::LogWarning("Paradrop: could not create \"" + path + "\"");
            continue;
        }
        // A template that already carries a PlantReset must not get a second one.
        if (!item->GetComponent<PlantReset>()) item->AddComponent<PlantReset>();
        items.push_back(path);
        ctx.Trace().Emit("loot_spawn", {{"source", "airdrop"},
                                        {"path", path},
                                        {"pos", loot::Json(pos)},
                                        {"view", loot::ViewIdOf(*item)}});
    }
    // Traced before the crate is removed, while its view id can still be read. `items` holds just
    // what was really made.
    ctx.Trace().Emit("airdrop_open", {{"view", loot::ViewIdOf(gameObject())}, {"items", items}});
    if (room) {
        net::NetworkView* view = GetComponent<net::NetworkView>();
        if (view && view->isMine()) room->Destroy(gameObject());
    } else {
        ctx.Destroy(gameObject());
    }
}

void RegisterParadrop(engine::TypeRegistry& reg) {
    reg.Component<Paradrop>("Paradrop")
        .Field("dropSpeed", &Paradrop::dropSpeed)
        .Field("weapons", &Paradrop::weapons)
        .Field("props", &Paradrop::props)
        .Field("weaponsPos", &Paradrop::weaponsPos)
        .Field("moveTo", &Paradrop::moveTo)
        .Field("particleActive", &Paradrop::particleActive);
}

}  // namespace game
