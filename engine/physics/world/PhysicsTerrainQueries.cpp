// Exact fast paths of the queries for the common shapes: a ray against a height field walks
// the grid cells it crosses (skipping those it passes above), and a query sphere against a box,
// sphere, capsule or height field is a closest-point test. Both give what Bullet's general
// algorithms give for the same shapes (the same triangles, touching up to kTouch), at a
// fraction of the cost.
#include <algorithm>
#include <cmath>

#include "engine/physics/world/PhysicsWorldImpl.h"

namespace engine::physics_detail {

namespace {

// A view of a terrain entry's samples in world units. heights is borrowed from the entry, so a
// Grid must not outlive it. nx by nz samples make (nx - 1) by (nz - 1) cells.
struct Grid {
    const float* heights;
    int nx, nz;
    float cellX, cellZ;
    btVector3 origin;  // world position of sample (0, 0) at height 0
    // Samples are stored row by row along x: with nx = 10, H(2, 3) reads index 32. The cast makes
    // the product size_t, so large grids do not overflow int. Indices are not checked, so callers
    // clamp them first.
    float H(int ix, int iz) const { return heights[static_cast<size_t>(iz) * nx + ix]; }
};

// Fills g from the parameters Describe stored; false when the entry has no usable height field.
bool GridOf(const Entry& e, Grid* g) {
    if (e.collider->shape() != ColliderShape::Terrain || !e.heights) return false;
    const auto& p = e.params;
    g->heights = e.heights;
    g->nx = static_cast<int>(p[2]);
    g->nz = static_cast<int>(p[3]);
    // Fewer than two samples make no cell, and a count of 1 would divide by zero below.
    if (g->nx < 2 || g->nz < 2) return false;
    g->cellX = p[0] / static_cast<float>(g->nx - 1);
    g->cellZ = p[1] / static_cast<float>(g->nz - 1);
    // The shape is centred on its box; see Describe.
    btVector3 c = e.object.getWorldTransform().getOrigin();
    // Takes back the centring offset, which leads to the low corner. Rotation can be ignored
    // because Describe gives terrains the identity.
    g->origin = c - btVector3(p[0] * 0.5f, (p[4] + p[5]) * 0.5f, p[1] * 0.5f);
    return true;
}

// The ray (o + d t, grid-local) against the up-facing triangle (a, b, c) with normal n.
bool RayTriangle(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& n, float tLo,
                 float tHi, float* t) {
    // Tests just the triangle's plane; the caller checks that the point lies within the triangle.
    // n need not be unit length, since its scale cancels in the division.
    float dn = d.dot(n);
    if (dn >= 0) return false;  // from below or along: one-sided
    float s = (a - o).dot(n) / dn;
    if (s < tLo || s > tHi) return false;
    *t = s;
    return true;
}

btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    // Finds which region of the triangle p projects into: the corners, then the edges, then the
    // face. The order matters, as the later formulas assume that the earlier regions are ruled
    // out.
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // Projection onto edge ab. For a = (0, 0, 0), b = (4, 0, 0) and p above x = 1, d1 = 4 and d3 =
    // -12, so the factor is 4 / 16 = 0.25, which gives x = 1.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // p lies over the face; va, vb and vc are the unscaled weights of the corners.
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

bool TerrainRaycast(const Entry& e, const btVector3& from, const btVector3& to, float maxFraction,
                    float* fraction, btVector3* normal) {
    Grid g;
    if (!GridOf(e, &g)) return false;
    const auto& p = e.params;
    float lo = p[4], hi = std::max(p[5], p[4] + 1e-3f);
    // The ray is taken relative to sample (0, 0). d is the whole segment, so each t below is a
    // fraction of it.
    btVector3 o = from - g.origin;
    btVector3 d = to - from;
    // Clip to the grid's box.
    float t0 = 0, t1 = maxFraction;
    // The box includes the height range, so the walk starts where the ray first comes down to the
    // highest sample and not at the edge of the grid.
    const float boxLo[3] = {0, lo, 0}, boxHi[3] = {p[0], hi, p[1]};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < boxLo[i] || o[i] > boxHi[i]) return false;
            continue;
        }
        float a = (boxLo[i] - o[i]) / d[i], b = (boxHi[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    // Walk the cells from t0 to t1.
    auto cellOf = [](float v, float cell, int n) {
        // The clamp gives a point on the far edge to the last cell, n - 2, and catches rounding
        // just below 0.
        return std::clamp(static_cast<int>(std::floor(v / cell)), 0, n - 2);
    };
    int ix = cellOf(o.x() + d.x() * t0, g.cellX, g.nx);
    int iz = cellOf(o.z() + d.z() * t0, g.cellZ, g.nz);
    int stepX = d.x() > 0 ? 1 : -1, stepZ = d.z() > 0 ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    // The fraction at which the ray leaves column or row i. With cell 2, i = 1, step 1, oi = 3 and
    // di = 10, the edge is at 4 and the result 0.1. An axis without movement gives infinity, so it
    // is not stepped.
    auto nextT = [&](int i, float cell, float oi, float di, int step) {
        if (std::fabs(di) < 1e-12f) return inf;
        float edge = static_cast<float>(step > 0 ? i + 1 : i) * cell;
        return (edge - oi) / di;
    };
    float tx = nextT(ix, g.cellX, o.x(), d.x(), stepX);
    float tz = nextT(iz, g.cellZ, o.z(), d.z(), stepZ);
    float t = t0;
    const float eps = 1e-6f;
    while (t <= t1) {
        // [t, tn] is the stretch of the ray within this cell.
        float tn = std::min({tx, tz, t1});
        float h00 = g.H(ix, iz), h10 = g.H(ix + 1, iz), h01 = g.H(ix, iz + 1), h11 = g.H(ix + 1, iz + 1);
        // Height changes linearly along the ray, so its lowest point in the cell is at one of the
        // two ends. If that is above all four corners, no triangle here can be hit.
        float ymin = std::min(o.y() + d.y() * t, o.y() + d.y() * tn);
        if (ymin <= std::max({h00, h10, h01, h11}) + 1e-4f) {
            float x0 = ix * g.cellX, x1 = (ix + 1) * g.cellX, z0 = iz * g.cellZ, z1 = (iz + 1) * g.cellZ;
            btVector3 p00(x0, h00, z0), p10(x1, h10, z0), p01(x0, h01, z1), p11(x1, h11, z1);
            // The cell's two triangles, split along its (x+1, z)-(x, z+1) diagonal.
            btVector3 nA = (p01 - p00).cross(p10 - p00);
            // Both cross products are ordered so that the normals point up, as the one-sided test
            // in RayTriangle needs.
            btVector3 nB = (p10 - p11).cross(p01 - p11);
            float best = inf;
            btVector3 bestN;
            float s;
            // The range is widened slightly, so that rounding cannot lose a hit on the border
            // between two cells.
            float lo2 = t - eps, hi2 = tn + eps;
            if (RayTriangle(o, d, p00, nA, lo2, hi2, &s)) {
                btVector3 q = o + d * s;
                float u = (q.x() - x0) / g.cellX, v = (q.z() - z0) / g.cellZ;
                // u and v run from 0 to 1 across the cell. This triangle is the half with u + v up
                // to 1, for example (0.25, 0.5); the other takes the rest. The small tolerances
                // overlap, so no gap opens along the diagonal.
                if (u >= -1e-5f && v >= -1e-5f && u + v <= 1 + 1e-5f && s < best) {
                    best = s;
                    bestN = nA;
                }
            }
            if (RayTriangle(o, d, p11, nB, lo2, hi2, &s)) {
                btVector3 q = o + d * s;
                float u = (q.x() - x0) / g.cellX, v = (q.z() - z0) / g.cellZ;
                if (u <= 1 + 1e-5f && v <= 1 + 1e-5f && u + v >= 1 - 1e-5f && s < best) {
                    best = s;
                    bestN = nB;
                }
            }
            // The widened range can give values just below 0 or past the limit, which are refused
            // here. Cells are visited in ray order, so the first accepted hit ends the search.
            if (best <= maxFraction && best >= 0) {
                *fraction = best;
                *normal = bestN.normalized();
                return true;
            }
        }
        if (tn >= t1) break;
        // Steps over whichever edge comes first. At an exact corner z goes first, and the x step
        // follows after a stretch of zero length.
        if (tx < tz) {
            ix += stepX;
            t = tx;
            // Leaving the grid ends the walk before H could read past the samples.
            if (ix < 0 || ix > g.nx - 2) break;
            tx = nextT(ix, g.cellX, o.x(), d.x(), stepX);
        } else {
            iz += stepZ;
            t = tz;
            if (iz < 0 || iz > g.nz - 2) break;
            tz = nextT(iz, g.cellZ, o.z(), d.z(), stepZ);
        }
    }
    return false;
}

int SphereTouches(const btVector3& c, float r, const Entry& e) {
    // Returns 1 for touching, 0 for apart and -1 when the shape is not handled here, so the result
    // must not be used as a bool. A gap of up to kTouch still counts as touching.
    const float reach = r + kTouch;
    const btTransform& w = e.object.getWorldTransform();
    switch (e.shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // Bullet's box is the inner box grown by its margin: edges and corners are rounded.
            auto* box = static_cast<const btBoxShape*>(e.shape.get());
            btVector3 h = box->getHalfExtentsWithoutMargin();
            float grown = reach + box->getMargin();
            // In the box's own frame, clamping the centre to the half extents gives the nearest
            // point of the inner box. Squared lengths are compared to avoid a root.
            btVector3 l = w.invXform(c);
            btVector3 q(std::clamp(l.x(), -h.x(), h.x()), std::clamp(l.y(), -h.y(), h.y()),
                        std::clamp(l.z(), -h.z(), h.z()));
            return (l - q).length2() <= grown * grown ? 1 : 0;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float rr = static_cast<const btSphereShape*>(e.shape.get())->getRadius() + reach;
            return (c - w.getOrigin()).length2() <= rr * rr ? 1 : 0;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(e.shape.get());
            btVector3 l = w.invXform(c);
            int axis = cap->getUpAxis();
            float half = cap->getHalfHeight();
            btVector3 q(0, 0, 0);
            // The nearest point of the capsule's core segment; the capsule's radius is then added
            // to the reach.
            q[axis] = std::clamp(static_cast<float>(l[axis]), -half, half);
            float rr = cap->getRadius() + reach;
            return (l - q).length2() <= rr * rr ? 1 : 0;
        }
        case TERRAIN_SHAPE_PROXYTYPE: {
            Grid g;
            if (!GridOf(e, &g)) return -1;
            btVector3 l = c - g.origin;
            // The cells under the sphere: for l.x = 5, reach 1.5 and cells of 2, columns 1 to 3. A
            // sphere beside the grid gets an empty range, so the loops do not run and the result
            // is 0.
            int x0 = std::max(0, static_cast<int>(std::floor((l.x() - reach) / g.cellX)));
            int x1 = std::min(g.nx - 2, static_cast<int>(std::floor((l.x() + reach) / g.cellX)));
            int z0 = std::max(0, static_cast<int>(std::floor((l.z() - reach) / g.cellZ)));
            int z1 = std::min(g.nz - 2, static_cast<int>(std::floor((l.z() + reach) / g.cellZ)));
            for (int iz = z0; iz <= z1; ++iz)
                for (int ix = x0; ix <= x1; ++ix) {
                    float h00 = g.H(ix, iz), h10 = g.H(ix + 1, iz), h01 = g.H(ix, iz + 1),
                          h11 = g.H(ix + 1, iz + 1);
                    // Skips cells whose corners all lie below or all lie above the sphere.
                    if (l.y() - reach > std::max({h00, h10, h01, h11}) ||
                        l.y() + reach < std::min({h00, h10, h01, h11}))
                        continue;
                    float xa = ix * g.cellX, xb = (ix + 1) * g.cellX, za = iz * g.cellZ,
                          zb = (iz + 1) * g.cellZ;
                    btVector3 p00(xa, h00, za), p10(xb, h10, za), p01(xa, h01, zb), p11(xb, h11, zb);
                    // The cell is split along the same diagonal as in TerrainRaycast. Unlike the
                    // ray test, this one has no facing, so a sphere just below the surface touches
                    // it too.
                    if ((l - ClosestOnTriangle(l, p00, p10, p01)).length2() <= reach * reach) return 1;
                    if ((l - ClosestOnTriangle(l, p11, p01, p10)).length2() <= reach * reach) return 1;
                }
            return 0;
        }
        default:
            // Other shapes, such as triangle meshes, need Bullet's general test.
            return -1;
    }
}

}  // namespace engine::physics_detail
