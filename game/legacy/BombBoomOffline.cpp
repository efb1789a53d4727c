/*
 * Deals the blast's damage once: the hit is marked as spent only after the player component is
 * found, so a tagged collider without one does not use it up.
 */
#include "game/legacy/BombBoomOffline.h"

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/legacy/PlayerMoveControlOffline.h"

namespace game {

void BombBoomOffline::OnTriggerEnter(engine::Collider& other) {
    if (hit_ || !other.gameObject().CompareTag("Player")) return;
    PlayerMoveControlOffline* p = other.gameObject().GetComponent<PlayerMoveControlOffline>();
    if (!p) return;
    hit_ = true;
    p->TakeDamage(kDamage, "Other");
}

}  // namespace game
