/*
 * Turns a falling bomb into an explosion at its first qualifying contact. Start lifts a bomb that
 * begins underground, OnCollisionEnter filters contacts through Detonates, and Explode makes the
 * blast and destroys the bomb.
 */
#include "game/flow/loot/BombDown.h"

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Physics.h"
#include "game/flow/loot/LootRoom.h"
#include "game/flow/match/MatchControllerBase.h"

namespace game {

bool BombDown::Detonates(const engine::GameObject& hit) {
    if (hit.layer() == GroundLayer) return true;
    for (const char* tag : {"Environment", "Player", "Enemy", "bike", "carDoor"})
        if (hit.CompareTag(tag)) return true;
    return false;
}

void BombDown::Start() {
    const engine::Vector3 at = transform().position();
    engine::RaycastHit ground;
    // The mask keeps only the ground layer. The ray starts far above instead of at the bomb,
    // because a buried bomb has the surface over it. With no ground found, the bomb keeps its
    // place.
    if (!engine::Physics::Raycast({at.x, kProbeHeight, at.z}, engine::Vector3::down(), ground,
                                  engine::Physics::Infinity, 1 << GroundLayer))
        return;
    // A bomb at height 30 over ground at 80 moves to 130; one at 80 or higher stays.
    if (at.y < ground.point.y) transform().SetPosition({at.x, ground.point.y + kDropHeight, at.z});
}

void BombDown::OnCollisionEnter(const engine::Collision& collision) {
    if (exploded_) return;
    const engine::GameObject* hit = collision.gameObject.Get();
    if (!hit || !Detonates(*hit)) return;
    Explode();
}

void BombDown::Explode() {
    // Set before the blast is made, so that a contact arriving before the bomb is gone is ignored.
    exploded_ = true;
    engine::Context& ctx = engine::Context::Current();
    engine::Vector3 pos = transform().position();
    engine::GameObject* blast = nullptr;
    // A client in a room that isn't the master leaves blast null: it traces nothing but still
    // destroys its own bomb.
    if (net::NetworkService* room = loot::ServiceInRoom()) {
        if (room->Session().IsMasterClient() && !bombPre.empty())
            blast =
                room->InstantiateRoomObject("GameProps/BombPre/" + MatchControllerBase::ResourceName(bombPre),
                                            pos, engine::Quaternion::identity());
    } else if (!bombPre.empty()) {
        blast = ctx.Instantiate(bombPre, pos, engine::Quaternion::identity());
    }
    if (blast) ctx.Trace().Emit("bomb_blast", {{"view", loot::ViewIdOf(*blast)}, {"pos", loot::Json(pos)}});
    ctx.Destroy(gameObject());
}

void RegisterBombDown(engine::TypeRegistry& reg) {
    reg.Component<BombDown>("BombDown").Field("bombPre", &BombDown::bombPre);
}

}  // namespace game
