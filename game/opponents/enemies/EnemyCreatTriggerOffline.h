#pragma once
// EnemyCreatTriggerOffline: an offline spawn zone, a trigger volume with spawn points below it,
// a waypoint group (`path`) and a group of props.
//
// A zone comes alive when the player enters it on foot, driving a car or bike, riding a horse
// or under a ridden glider: it shows its props and waypoints and fills its spawn points with
// enemies in waves tied to the alive count, and it removes its enemies when the player leaves.
// The wave check runs every 0.5 s: the bands (80, 75], (50, 45], (40, 35] spawn once each while
// the count falls through them and re-arm below them (down to 50, 40 and 25), and (25, 15]
// spawns once with no re-arm. With 9 or fewer alive only the final zone (triggerID equal to the
// match controller's) still spawns, once more, when the player is in it. A fill never raises
// the enemies present above the alive count - 1, nor the zone's own above its spawn points.
//
// Entry on foot under a parachute or by glider activates without spawning; on foot, by car,
// bike or horse spawns 0.5 s later. A paratrooper body that lands in the zone is held; while
// the zone is active a held body becomes a new enemy at its landing point, armed 8 s later. A
// body held by a dormant zone keeps it from taking another.
//
// Choices and safe forms:
// - Entrant tests read the entrant's components on contact only (trigger enter and exit).
// - A held body's template index and landing point are copied when the zone takes it: the body
//   is removed 0.2 s after landing, and the conversion may come later. A template index outside
//   the controller's templates converts nothing (logged) and frees the zone.
// - Spawn points are the zone's active descendants at creation (its own object excluded); the
//   waypoint group is hidden at creation.
// Trace: "zone_active" {zone, active, final, alive} when the zone is activated or cleared;
//   "zone_wave" {zone, band: upper bound or "final", alive} when a wave's fill is started;
//   "enemy_spawn" for every enemy it places (see Enemy).
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

namespace engine {
class TypeRegistry;
class Collider;
}  // namespace engine

namespace game {

class DownCreatOffline;

class EnemyCreatTriggerOffline : public engine::Component {
  public:
    static constexpr float CheckInterval = 0.5f;
    static constexpr float FillDelay = 0.5f;

    int triggerID = 0;                                           // scene value
    std::vector<engine::Ref<engine::GameObject>> enemyCreatPos;  // spawn points, filled at creation
    engine::Ref<engine::GameObject> gameProps;
    engine::Ref<engine::GameObject> path;                    // waypoint group (Paths)
    std::vector<engine::Ref<engine::GameObject>> enemyList;  // the zone's live enemies
    bool isCreat = false;
    bool isEnter = false;
    bool hasCreated = false;
    engine::Ref<DownCreatOffline> downCreat;
    bool normalEnter = false;
    bool aliveCountCreate = false;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void CheckAICreate();
    engine::Routine CreatWait();
    void CreatEnemy();
    engine::Routine DownCreat();
    void CheckAIInTrigger();
    void EnemyOff();

    bool IsFinalZone() const;

  private:
    enum class Entrant { None, OnFoot, Glider, Vehicle };
    static Entrant Classify(engine::Collider& other, bool* underParachute);
    void Activate();
    void StartFill(const char* band, float upper);
    std::vector<engine::Ref<engine::GameObject>> Waypoints() const;
    void TraceActive(bool active);

    int heldIndex_ = 0;
    engine::Vector3 heldLandPoint_;
};

void RegisterEnemyCreatTriggerOffline(engine::TypeRegistry& registry);

}  // namespace game
