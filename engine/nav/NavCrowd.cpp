/*
 * Steers a crowd in steps over one shared member array: Index files members by position in a
 * proximity grid, Avoid turns desired velocities into ones that miss nearby members, and Separate
 * pushes overlapping next positions apart. Both later steps find candidates through Neighbours,
 * which uses the grid's ids as indices into that array, so its order must stay as it was when
 * Index ran. Separate works on `next`, so the move has to be worked out between the two. Without a
 * grid, Neighbours finds nobody and the members stay unchanged.
 */
#include "engine/nav/NavCrowd.h"

#include <DetourObstacleAvoidance.h>
#include <DetourProximityGrid.h>

#include <algorithm>
#include <cmath>

namespace engine::nav_detail {

namespace {
constexpr int kMaxNeighbours = 6;
constexpr int kSeparationRounds = 4;
constexpr float kResolveFactor = 0.7f;  // share of an overlap removed per round
// How far ahead an agent looks for others to avoid, in its radii.
constexpr float kAvoidRangeRadii = 12.0f;
constexpr size_t kMaxMembers = 65535;  // the proximity grid's ids are 16-bit

float Dist2D(Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

NavCrowd::NavCrowd() : avoidance_(dtAllocObstacleAvoidanceQuery()) {
    // Room for six circles and no segments: only other members are avoided here, not walls.
    if (avoidance_) avoidance_->init(kMaxNeighbours, 0);
}

NavCrowd::~NavCrowd() {
    if (grid_) dtFreeProximityGrid(grid_);
    if (avoidance_) dtFreeObstacleAvoidanceQuery(avoidance_);
}

void NavCrowd::Index(const std::vector<CrowdMember>& members) {
    float maxRadius = 0.1f;
    for (const CrowdMember& m : members) maxRadius = std::max(maxRadius, m.radius);
    // A member's box is at most 2 * maxRadius wide and a cell is 3 * maxRadius, so it touches at
    // most two cells per axis, four entries in all. Ten members ask for 10 * 4 + 16 = 56 entries.
    int pool = static_cast<int>(std::min(members.size(), kMaxMembers)) * 4 + 16;
    float cell = maxRadius * 3;
    if (!grid_ || pool > gridPool_ || cell != gridCell_) {
        // A grid cannot be sized again in place: make a new one.
        if (grid_) dtFreeProximityGrid(grid_);
        grid_ = dtAllocProximityGrid();
        // The pool size never goes down, so a crowd that shrinks and grows again does not force a
        // new grid each time.
        gridPool_ = std::max(pool, gridPool_);
        gridCell_ = cell;
        if (grid_ && !grid_->init(gridPool_, gridCell_)) {
            dtFreeProximityGrid(grid_);
            grid_ = nullptr;
        }
    }
    if (!grid_) return;
    grid_->clear();
    for (size_t i = 0; i < members.size() && i < kMaxMembers; ++i) {
        const CrowdMember& m = members[i];
        grid_->addItem(static_cast<unsigned short>(i), m.position.x - m.radius, m.position.z - m.radius,
                       m.position.x + m.radius, m.position.z + m.radius);
    }
}

int NavCrowd::Neighbours(const std::vector<CrowdMember>& members, size_t i, float range, int* out,
                         int max) const {
    if (!grid_) return 0;
    const CrowdMember& self = members[i];
    unsigned short ids[64];
    int found = grid_->queryItems(self.position.x - range, self.position.z - range, self.position.x + range,
                                  self.position.z + range, ids, 64);
    float dist[kMaxNeighbours];
    int n = 0;
    for (int k = 0; k < found; ++k) {
        size_t j = ids[k];
        // The query also returns the member itself; the size test covers a list that got shorter
        // since Index.
        if (j == i || j >= members.size()) continue;
        const CrowdMember& other = members[j];
        // Members on different floors ignore each other: with heights 2 and 2, a vertical gap of 2
        // m or more rules the pair out.
        if (std::fabs(other.position.y - self.position.y) >= (self.height + other.height) * 0.5f) continue;
        float d = Dist2D(self.position, other.position);
        if (d > range) continue;
        // Insert in order, nearest first, keeping at most `max`.
        int at = n;
        while (at > 0 && dist[at - 1] > d) --at;
        if (at >= max) continue;
        // In a full list the shift starts at the last slot and drops the farthest entry: with max
        // 3 and distances 1, 2, 4, a new 3 gives 1, 2, 3. `max` must not exceed kMaxNeighbours,
        // the size of `dist`.
        int last = std::min(n, max - 1);
        for (int s = last; s > at; --s) {
            out[s] = out[s - 1];
            dist[s] = dist[s - 1];
        }
        out[at] = static_cast<int>(j);
        dist[at] = d;
        n = std::min(n + 1, max);
    }
    return n;
}

void NavCrowd::Avoid(std::vector<CrowdMember>& members) {
    if (!avoidance_ || members.size() < 2) return;
    dtObstacleAvoidanceParams params{};
    params.velBias = 0.4f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f;
    params.weightToi = 2.5f;
    params.horizTime = 2.5f;
    params.gridSize = 33;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 5;
    int near[kMaxNeighbours];
    for (size_t i = 0; i < members.size() && i < kMaxMembers; ++i) {
        CrowdMember& m = members[i];
        // An agent that does not want to move gets no avoiding velocity, but others still steer
        // around it.
        if (!m.steers || m.desired.SqrMagnitude() < 1e-8f) continue;
        int n = Neighbours(members, i, m.radius * kAvoidRangeRadii, near, kMaxNeighbours);
        if (n == 0) continue;
        // One query object serves all agents, so the previous agent's circles have to go first.
        avoidance_->reset();
        for (int k = 0; k < n; ++k) {
            const CrowdMember& o = members[near[k]];
            float pos[3] = {o.position.x, o.position.y, o.position.z};
            float vel[3] = {o.velocity.x, 0, o.velocity.z};
            float dvel[3] = {o.desired.x, 0, o.desired.z};
            avoidance_->addCircle(pos, o.radius, vel, dvel);
        }
        float pos[3] = {m.position.x, m.position.y, m.position.z};
        float vel[3] = {m.velocity.x, 0, m.velocity.z};
        float dvel[3] = {m.desired.x, 0, m.desired.z};
        float out[3] = {0, 0, 0};
        // Detour rejects samples faster than vmax; taking the larger value keeps a desired speed
        // above maxSpeed within reach.
        float vmax = std::max(m.maxSpeed, std::sqrt(dvel[0] * dvel[0] + dvel[2] * dvel[2]));
        avoidance_->sampleVelocityAdaptive(pos, m.radius, vmax, vel, dvel, out, &params);
        // Written back at once, so members with a higher index see this choice as their
        // neighbour's desired velocity.
        m.desired = {out[0], 0, out[2]};
    }
}

void NavCrowd::Separate(std::vector<CrowdMember>& members) {
    if (members.size() < 2) return;
    push_.assign(members.size(), Vector3{});
    int near[kMaxNeighbours];
    for (int round = 0; round < kSeparationRounds; ++round) {
        for (size_t i = 0; i < members.size() && i < kMaxMembers; ++i) {
            CrowdMember& m = members[i];
            push_[i] = {};
            if (!m.steers) continue;
            // Candidates come from the indexed positions, while overlap is measured on `next`.
            int n = Neighbours(members, i, m.radius * 4, near, kMaxNeighbours);
            Vector3 sum{};
            int weight = 0;
            for (int k = 0; k < n; ++k) {
                const CrowdMember& o = members[near[k]];
                Vector3 diff{m.next.x - o.next.x, 0, m.next.z - o.next.z};
                float reach = m.radius + o.radius;
                float d2 = diff.SqrMagnitude();
                if (d2 > reach * reach) continue;
                float d = std::sqrt(d2);
                // Each side of a pair takes half the overlap; against an obstacle, all of it.
                float share = o.steers ? 0.5f : 1.0f;
                if (d < 1e-4f) {
                    // Standing on each other: part sideways, the lower index to one side.
                    Vector3 side = i < static_cast<size_t>(near[k]) ? Vector3{-m.desired.z, 0, m.desired.x}
                                                                    : Vector3{m.desired.z, 0, -m.desired.x};
                    if (side.SqrMagnitude() < 1e-8f)
                        side = i < static_cast<size_t>(near[k]) ? Vector3{1, 0, 0} : Vector3{-1, 0, 0};
                    sum = sum + side.Normalized() * (reach * share * kResolveFactor);
                } else {
                    // `diff` has length d, so dividing by d makes it a direction. Two steering
                    // agents of radius 0.5 standing 0.8 m apart overlap by 0.2: each moves 0.2 *
                    // 0.5 * 0.7 = 0.07, which leaves 0.06 for the next round.
                    sum = sum + diff * ((reach - d) / d * share * kResolveFactor);
                }
                ++weight;
            }
            if (weight > 0) push_[i] = sum * (1.0f / static_cast<float>(weight));
        }
        // Pushes are applied only after all of them are computed, so a round reads the same `next`
        // values for each member.
        bool any = false;
        for (size_t i = 0; i < members.size(); ++i)
            if (push_[i].SqrMagnitude() > 0) {
                members[i].next = members[i].next + push_[i];
                any = true;
            }
        if (!any) break;
    }
}

}  // namespace engine::nav_detail
