#pragma once
// DownCreatOffline: an offline paratrooper body, dropped from the plane by the offline match
// controller, gliding to its landing point in 14 s.
//
// The controller creates the body at the plane's jump point and sets `index` (the enemy
// template it stands for, an index into the controller's enemyPrefabs) and `moveTo` (its
// landing point). Before its first frame the body's capsule collider is switched off, it
// shrinks to 0.8, faces along the turn from its own position vector to the landing point's
// (both from the world origin) and takes a glide speed of its start distance / 14 per second.
// It then moves straight to the landing point; within 1 m it switches its capsule on (a spawn
// zone's trigger then sees it), counts as landed (`isDestory`) and is removed 0.2 s later. A
// spawn zone that holds it turns it into a real enemy (EnemyCreatTriggerOffline).
//
// Choices:
// - A body without a landing point is removed at its start with a log line (nothing else would
//   ever remove it).
// - The parachute fields (parachute, parachuteTemp, hasParachute, downFlyTimer) are kept as
//   template data; nothing reads them. The parachute's materials are not kept.
// - `landPoint` (the landing point's index, set by the controller) and `heldByZone` (the
//   triggerID of the zone that holds the body, -1 for none, set by that zone) exist for the
//   trace only.
// Trace: "paratrooper_land" {mode: "offline", landPoint, zone (-1: none)} when the body is
//   removed after landing, so that the zone that took it (its trigger contact comes at the next
//   physics step) is known.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class DownCreatOffline : public engine::Component {
  public:
    static constexpr float GlideSeconds = 14.0f;
    static constexpr float RemoveDelay = 0.2f;

    engine::Ref<engine::GameObject> parachute;      // not used
    int index = 0;                                  // enemy template index
    engine::Ref<engine::Transform> moveTo;          // landing point
    engine::Ref<engine::GameObject> parachuteTemp;  // not used
    bool hasParachute = false;                      // not used
    bool isDestory = false;                         // landed
    bool downCreated = false;                       // a zone has taken it
    float disToMove = 0.0f;                         // start distance to the landing point, metres
    float downFlyTimer = 0.0f;                      // not used
    float tempSpeed = 0.0f;                         // glide speed, metres per second

    int landPoint = -1;   // index of the landing point (trace only)
    int heldByZone = -1;  // triggerID of the zone holding the body (trace only)

    void Start() override;
    void Update() override;
    // 0.2 s after landing, by name.
    void RemoveBody();
};

void RegisterDownCreatOffline(engine::TypeRegistry& registry);

}  // namespace game
