/*
 * Answers the bots' questions about where to go next, from waypoints grouped by zone. Awake
 * collects the groups, then Start flattens them into one list with a parallel list of zone ids, so
 * Start depends on Awake. Queries about one zone go through Zone and draw from that group, while
 * the cover, nearest-point and zone-id queries scan the flat list across all zones. Several
 * queries end in the random draw when they find nothing better, so the safe-area rule of zone 0
 * reaches them too.
 */
#include "game/opponents/paths/AIPath.h"

#include <cmath>

#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "game/flow/circle/SafeArea.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/opponents/paratroopers/EnemyCreatTrigger.h"
#include "game/opponents/paths/Paths.h"

namespace game {

namespace {
engine::Transform* WaypointOf(const engine::Ref<engine::GameObject>& g) {
    return g ? &g->transform() : nullptr;
}
}  // namespace

void AIPath::Awake() {
    _Instance() = this;
    zonePaths.clear();
    for (Paths* p : gameObject().GetComponentsInChildren<Paths>(false)) zonePaths.emplace_back(p);
}

// paths and pathZone_ grow together, one entry each per waypoint, because GetZoneID uses the same
// index in both.
void AIPath::Start() {
    paths.clear();
    pathZone_.clear();
    for (size_t z = 0; z < zonePaths.size(); ++z) {
        Paths* group = zonePaths[z].Get();
        if (!group) continue;
        // A group at position 2 whose trigger has id 5 marks its waypoints 5; without a trigger
        // they are marked 2.
        int zone = group->enemyCreatTrigger ? group->enemyCreatTrigger->triggerID : static_cast<int>(z);
        for (auto& w : group->m_Paths) {
            if (!w) continue;
            paths.emplace_back(&w->transform());
            pathZone_.push_back(zone);
        }
    }
}

// Takes a group's position in zonePaths, not a trigger id, and may also return null for a group
// that no longer exists.
Paths* AIPath::Zone(int PathID) const {
    if (PathID < 0 || PathID >= static_cast<int>(zonePaths.size())) return nullptr;
    return zonePaths[static_cast<size_t>(PathID)].Get();
}

// On failure both outputs keep their old values, so callers must test the result before using
// them.
bool AIPath::NextSafeArea(engine::Vector3& centre, float& radius) {
    SafeArea* area = SafeArea::Instance().Get();
    if (!area || !area->centerPoint) return false;
    centre = area->centerPoint->position();
    radius = area->SafeAreaRadius();
    return true;
}

engine::Transform* AIPath::GetRandomPathInCurZone(int PathID) {
    engine::Vector3 centre;
    float radius = 0;
    // The safe area is looked up on each call, so the answer follows the circle as it changes;
    // other zones skip the lookup.
    if (PathID == 0 && NextSafeArea(centre, radius)) return GetRandomPathInCurZone(PathID, centre, radius);
    return GetRandomPathInCurZone(PathID, std::nullopt, 0);
}

engine::Transform* AIPath::GetRandomPathInCurZone(int PathID, std::optional<engine::Vector3> safeCentre,
                                                  float safeRadius) {
    Paths* group = Zone(PathID);
    if (!group || group->m_Paths.empty()) return nullptr;
    const int last = static_cast<int>(group->m_Paths.size()) - 1;
    // Outside zone 0 a single draw decides, and it gives null if the drawn waypoint no longer
    // exists.
    if (PathID != 0 || !safeCentre) return WaypointOf(group->m_Paths[engine::Random::Range(0, last)]);
    // With a quarter of the waypoints inside, 32 even draws all miss about once in ten thousand
    // calls, so the full scan below is rarely needed.
    for (int i = 0; i < kZoneZeroTries; ++i) {
        engine::Transform* w = WaypointOf(group->m_Paths[engine::Random::Range(0, last)]);
        if (w && engine::Vector3::Distance(w->position(), *safeCentre) < safeRadius) return w;
    }
    // The scan takes the waypoint nearest the centre, so if any waypoint is inside the circle, the
    // result is inside as well.
    engine::Transform* best = nullptr;
    float bestDis = std::numeric_limits<float>::max();
    for (auto& g : group->m_Paths) {
        if (!g) continue;
        float d = engine::Vector3::Distance(g->transform().position(), *safeCentre);
        if (d < bestDis) {
            bestDis = d;
            best = &g->transform();
        }
    }
    return best;
}

// A blocked line to one attacker is enough: the waypoint may still be in plain view of the others.
// The order of the group decides, not the distance to the bot.
engine::Transform* AIPath::GetEscapePath(const std::vector<engine::Ref<engine::GameObject>>& EnemyList,
                                         const engine::Transform* /*curPos*/, int PathID) {
    if (Paths* group = Zone(PathID)) {
        for (auto& g : group->m_Paths) {
            if (!g) continue;
            const engine::Vector3 from = g->transform().position();
            for (auto& enemy : EnemyList) {
                if (!enemy) continue;
                if (engine::Physics::Linecast(from, enemy->transform().position())) return &g->transform();
            }
        }
    }
    return GetRandomPathInCurZone(PathID);
}

bool AIPath::IsInSafeZone(int PathID) const {
    SrealControlSyem* c = SrealControlSyem::Instance().Get();
    // The controller keeps its id as a float, so the zone is converted for the comparison; without
    // a controller no zone counts as safe.
    return c && static_cast<float>(PathID) == c->triggerID;
}

engine::Transform* AIPath::GetPathNotRepeat(const engine::Transform* curPath, const engine::Transform*,
                                            int PathID) {
    Paths* group = Zone(PathID);
    if (!group || group->m_Paths.empty()) return nullptr;
    const int last = static_cast<int>(group->m_Paths.size()) - 1;
    // Vanished waypoints and repeats of curPath both use up a try, so null can also come back by
    // bad luck while another waypoint exists.
    for (int i = 0; i < kZoneZeroTries; ++i) {
        engine::Transform* w = WaypointOf(group->m_Paths[engine::Random::Range(0, last)]);
        if (w && w != curPath) return w;
    }
    return nullptr;
}

// Searches every zone, so the cover found may lie far from the bot. With no target, or no blocked
// line, any listed waypoint may be drawn.
engine::Transform* AIPath::GetCoverPath(const engine::Transform* enemyTarget, const engine::Transform*) {
    if (enemyTarget)
        for (auto& w : paths)
            if (w && engine::Physics::Linecast(w->position(), enemyTarget->position())) return w.Get();
    if (paths.empty()) return nullptr;
    return paths[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(paths.size()) - 1))].Get();
}

engine::Transform* AIPath::Nearest(const std::vector<engine::Ref<engine::Transform>>& list,
                                   engine::Vector3 to) {
    engine::Transform* best = nullptr;
    float bestDis = std::numeric_limits<float>::max();
    for (auto& w : list) {
        if (!w) continue;
        float d = engine::Vector3::Distance(w->position(), to);
        // The strict comparison keeps the earlier entry on a tie; an empty list leaves the result
        // null.
        if (d < bestDis) {
            bestDis = d;
            best = w.Get();
        }
    }
    return best;
}

engine::Transform* AIPath::GetNearestPath(const engine::Transform* curPos) const {
    return curPos ? Nearest(paths, curPos->position()) : nullptr;
}

engine::Transform* AIPath::GetNearestBoatPath(const engine::Transform* curPos) const {
    return curPos ? Nearest(boatPaths, curPos->position()) : nullptr;
}

// Turns the controller's trigger id into a group position, which is what the draw expects: if the
// id is 2 and the group at position 1 carries it, zone 1 is used. Without a controller or a
// matching group, PathID stays.
engine::Transform* AIPath::GetSafePath(const engine::Transform*, int PathID) {
    int zone = PathID;
    if (SrealControlSyem* c = SrealControlSyem::Instance().Get()) {
        for (size_t z = 0; z < zonePaths.size(); ++z) {
            Paths* group = zonePaths[z].Get();
            if (group && group->enemyCreatTrigger &&
                static_cast<float>(group->enemyCreatTrigger->triggerID) == c->triggerID) {
                zone = static_cast<int>(z);
                break;
            }
        }
    }
    return GetRandomPathInCurZone(zone);
}

// Zones 0 and 1 are cut off from every other zone, and the rest are linked: 2 to 3 gives false, 0
// to 2 and 0 to 1 give true, and a zone is never cut off from itself.
bool AIPath::IsPathsOffLink(int IslnadIndex, const engine::Transform* TargetPath) {
    int target = GetZoneID(TargetPath);
    if (IslnadIndex == target) return false;
    return IslnadIndex == 0 || IslnadIndex == 1 || target == 0 || target == 1;
}

int AIPath::GetZoneID(const engine::Transform* curPos) {
    int zone = 0;
    if (curPos) {
        const engine::Vector3 at = curPos->position();
        for (size_t i = 0; i < paths.size(); ++i) {
            if (!paths[i]) continue;
            float d = engine::Vector3::Distance(paths[i]->position(), at);
            // The search relies on findPathDis holding the largest float on entry; a smaller
            // leftover would hide waypoints farther away than that.
            if (d < findPathDis) {
                findPathDis = d;
                zone = pathZone_[i];
            }
        }
    }
    // Resets the shared scratch value for the next call, also when curPos was null.
    findPathDis = std::numeric_limits<float>::max();
    return zone;
}

void RegisterAIPath(engine::TypeRegistry& reg) {
    reg.Component<AIPath>("AIPath")
        .Field("safeZoneID", &AIPath::safeZoneID)
        .Field("boatPaths", &AIPath::boatPaths);
}

}  // namespace game
