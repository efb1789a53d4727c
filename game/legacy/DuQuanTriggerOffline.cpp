/*
 * Switches the offline player's poison off on entering the trigger and on when leaving it, handing
 * over this zone's damage. The collider is only checked for its tag; the player itself comes from
 * the instance slot.
 */
#include "game/legacy/DuQuanTriggerOffline.h"

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/legacy/PlayerMoveControlOffline.h"

namespace game {

void DuQuanTriggerOffline::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (PlayerMoveControlOffline* p = PlayerMoveControlOffline::Instance().Get()) p->InPoison(false);
}

void DuQuanTriggerOffline::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (PlayerMoveControlOffline* p = PlayerMoveControlOffline::Instance().Get()) {
        p->InPoison(true);
        p->posionDamage = damage;
    }
}

}  // namespace game
