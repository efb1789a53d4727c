#pragma once
// AIPath: the waypoint registry of the match scene.
//
// The registry's own object and its active descendants carry the waypoint groups (Paths), one
// per zone; a group's position in zonePaths is the zone id the bots pass (the triggerID of
// their EnemyCreatTrigger), so the scene orders the groups by zone. Before the first frame the
// registry lists every waypoint of every group, group by group, in `paths`. Nothing changes
// afterwards, and no query allocates.
//
// Queries return a waypoint's transform, or null where there is no answer (an unknown zone, an
// empty group). Random draws come from the context's generator.
//
// Choices where the game leaves it open:
// - Zone 0 answers only with a waypoint strictly inside the next safe area (distance to its
//   centre below its radius). The draw is bounded: after kZoneZeroTries draws that all fall
//   outside, the waypoint of zone 0 nearest the safe area's centre is taken, so the answer still
//   brings a bot toward the circle. Without a safe area every waypoint of zone 0 qualifies.
// - GetPathNotRepeat draws at most kZoneZeroTries times; when every draw is curPath (a zone
//   whose only waypoint it is) it answers null: no new point.
// - GetZoneID gives the group's zone id (its EnemyCreatTrigger's triggerID), or the group's
//   position when the group names no zone; 0 when there are no waypoints. Ties go to the
//   waypoint earlier in `paths`.
// - GetEscapePath tests the lines on the engine's default layer set and stops at the first
//   blocked one, so it costs at most one line test per waypoint and attacker.
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Paths;

class AIPath : public engine::Component {
  public:
    static engine::Ref<AIPath>& _Instance() { return engine::InstanceSlot<AIPath>(); }

    static constexpr int kZoneZeroTries = 32;

    int safeZoneID = -1;                                    // no behaviour
    std::vector<engine::Ref<engine::Transform>> paths;      // every waypoint, group by group
    std::vector<engine::Ref<Paths>> zonePaths;              // the groups, by zone id
    std::vector<engine::Ref<engine::Transform>> boatPaths;  // nothing fills it
    float findPathDis = std::numeric_limits<float>::max();  // scratch of GetZoneID

    void Awake() override;
    void Start() override;

    // A random waypoint of zone PathID; in zone 0 one inside the next safe area.
    engine::Transform* GetRandomPathInCurZone(int PathID);
    // The same with the safe area given (centre, radius); none: no restriction in zone 0.
    engine::Transform* GetRandomPathInCurZone(int PathID, std::optional<engine::Vector3> safeCentre,
                                              float safeRadius);
    // The first waypoint of zone PathID (in group order) whose line to one of the attackers (in
    // list order) is blocked; else GetRandomPathInCurZone(PathID). curPos is not used.
    engine::Transform* GetEscapePath(const std::vector<engine::Ref<engine::GameObject>>& EnemyList,
                                     const engine::Transform* curPos, int PathID);
    // PathID equals the online match controller's triggerID.
    bool IsInSafeZone(int PathID) const;
    engine::Transform* GetPathNotRepeat(const engine::Transform* curPath, const engine::Transform* curPos,
                                        int PathID);
    engine::Transform* GetCoverPath(const engine::Transform* enemyTarget, const engine::Transform* curPos);
    engine::Transform* GetNearestPath(const engine::Transform* curPos) const;
    engine::Transform* GetNearestBoatPath(const engine::Transform* curPos) const;
    engine::Transform* GetSafePath(const engine::Transform* curPos, int PathID);
    bool IsPathsOffLink(int IslnadIndex, const engine::Transform* TargetPath);
    int GetZoneID(const engine::Transform* curPos);

    // The group of zone PathID; null outside zonePaths.
    Paths* Zone(int PathID) const;
    // The next safe area (centre, radius), when the match has one.
    static bool NextSafeArea(engine::Vector3& centre, float& radius);

  private:
    static engine::Transform* Nearest(const std::vector<engine::Ref<engine::Transform>>& list,
                                      engine::Vector3 to);
    std::vector<int> pathZone_;  // zone id of each entry of `paths`
};

void RegisterAIPath(engine::TypeRegistry& registry);

}  // namespace game
