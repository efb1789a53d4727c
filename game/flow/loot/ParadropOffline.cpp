/*
 * Lowers a local crate towards `moveTo` and swaps its first trigger contact for weapons. Start
 * claims the shared map marker, Update does the descent, and OnTriggerEnter works apart from both,
 * so the crate may open in mid-air. No room is consulted: the items and the removal are local to
 * this client.
 */
#include "game/flow/loot/ParadropOffline.h"

#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/physics/Collider.h"
#include "game/flow/loot/LootRoom.h"
#include "game/flow/loot/ParadropCanvas.h"

namespace game {

void ParadropOffline::Start() {
    if (ParadropCanvas* marker = ParadropCanvas::Instance().Get()) {
        marker->gameObject().SetActive(true);
        marker->target = &transform();
    }
}

void ParadropOffline::Update() {
    engine::Transform& t = transform();
    // With no `moveTo`, or once it is gone, the crate counts as arrived and the landing switch
    // below runs from where it stands.
    if (engine::Transform* to = moveTo.Get(); to && t.position() != to->position()) {
        t.SetPosition(engine::Vector3::MoveTowards(t.position(), to->position(),
                                                   dropSpeed * engine::Time::deltaTime()));
        return;
    }
    // No flag records the switch; repeating it changes nothing after the first time.
    if (t.childCount() > 0) t.GetChild(0)->gameObject().SetActive(false);
    if (t.childCount() > 1) t.GetChild(1)->gameObject().SetActive(true);
}

void ParadropOffline::OnTriggerEnter(engine::Collider& other) {
    if (opened_ || !other.gameObject().CompareTag("PlayerTrigger")) return;
    // Set before anything is made, so a further contact in the same step finds the crate already
    // open.
    opened_ = true;
    engine::Context& ctx = engine::Context::Current();
    nlohmann::json items = nlohmann::json::array();
    // An empty list would give the draw below a range of 0 to -1, so the loop is skipped; the
    // crate is still traced and destroyed.
    if (!weapons.empty())
        for (const engine::Ref<engine::Transform>& point : weaponsPos) {
            if (!point) continue;
            // Each point draws on its own, so the same weapon can come up more than once.
            const engine::Template& choice =
                weapons[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(weapons.size()) - 1))];
            engine::Vector3 pos = point->position();
            engine::GameObject* made = ctx.Instantiate(choice, pos);
            if (!made) continue;
            items.push_back(choice.path);
            ctx.Trace().Emit("loot_spawn", {{"source", "airdrop"},
                                            {"path", choice.path},
                                            {"pos", loot::Json(pos)},
                                            {"view", loot::ViewIdOf(*made)}});
        }
    ctx.Trace().Emit("airdrop_open", {{"view", loot::ViewIdOf(gameObject())}, {"items", items}});
    ctx.Destroy(gameObject());
}

void RegisterParadropOffline(engine::TypeRegistry& reg) {
    reg.Component<ParadropOffline>("ParadropOffline")
        .Field("dropSpeed", &ParadropOffline::dropSpeed)
        .Field("weapons", &ParadropOffline::weapons)
        .Field("weaponsPos", &ParadropOffline::weaponsPos)
        .Field("moveTo", &ParadropOffline::moveTo);
}

}  // namespace game
