/*
 * Turns a seed and a few options into an island on disk: height samples, settlement meshes, an
 * object tree, a picture and, when asked, patched match scenes. World works everything out in
 * memory first; Run then reads its lists, so tree, meshes and picture come from the same records.
 * Layout draws share one random stream, while terrain noise is hashed from seed and coordinates
 * and can be queried in any order. Small helpers name marker children and build the path lists
 * that must match those names. Run stops at the first failure and leaves the files written so far.
 */
#include "tools/IslandCreate/IslandCreate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/IslandCreate/CircleContent.h"
#include "tools/IslandCreate/IslandPicture.h"
#include "tools/IslandCreate/LootSpawners.h"
#include "tools/IslandCreate/MeshBuilder.h"
#include "tools/IslandCreate/OfflineZoneParts.h"
#include "tools/IslandCreate/OpponentZones.h"
#include "tools/IslandCreate/VehicleSpawners.h"

namespace tools {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// --- Fixed layout --------------------------------------------------------------------------------

constexpr double kExtent = 2048;  // terrain side, metres
// Minus half of kExtent, which centres the terrain on the origin: it spans -1024 to 1024 on both
// axes. The two constants have to change together.
constexpr double kMin = -1024;    // terrain corner (x and z)
// Mean distance of the coast from the origin. CoastRadius moves it by up to 55 m either way, so
// the shore lies between 715 and 825 m out.
constexpr double kLandRadius = 770;
constexpr double kSeaLevel = 0;
constexpr double kShelfWidth = 16;  // wading shelf beyond the beach
constexpr int kGroundLayer = 15;
constexpr int kNoCircleLayer = 18;
constexpr int kWaterLayer = 4;
constexpr double kStorey = 3.0;
constexpr double kFloorTop = 0.25;  // floor surface above the pad (one low step)
constexpr double kWall = 0.3;
constexpr double kDoorWidth = 1.6, kDoorHeight = 2.3;
constexpr double kHighHedge = 1.5;  // hedges this tall break into a broken copy when hit
constexpr double kWindowWidth = 1.4, kWindowSill = 1.0, kWindowTop = 2.2;
constexpr double kZoneSide = 200;  // offline spawn zone box, metres across
// The counts here are targets, not guarantees. Scatter gives up after a limited number of tries,
// so later code must go by the size of each list.
constexpr int kCircleCentres = 24;
constexpr int kOnlineLandings = 100;
constexpr int kOfflineLandings = 45;
constexpr int kSpawnPointsPerZone = 10;
constexpr int kWaypointsPerZone = 12;

// The plane routes of the match scenes: three start points in the west and three end points in
// the east, 900 m apart across the drop zone's middle. Online a route pairs a start with the end
// of the same index; offline the two are drawn independently, so every start-end pair crosses the
// drop zone (1000 m square around the origin): no line leaves the middle by more than 450 m.
// The zone lies inside the coast (at least 715 m out), so even a jump forced at its far edge,
// at most hypot(500, 450) = 673 m from the centre, comes down over land.
const double kRoutes[3][2][3] = {{{-3000, 800, -450}, {3000, 800, 450}},
                                 {{-3000, 800, 0}, {3000, 800, 0}},
                                 {{-3000, 800, 450}, {3000, 800, -450}}};
const double kDropZoneCentre[3] = {0, 800, 0};
const double kDropZoneSize[3] = {1000, 300, 1000};

// --- Deterministic randomness ------------------------------------------------------------------

class Rng {
  public:
    // The same seed repeats the same sequence. Adding, removing or reordering a draw shifts every
    // value drawn after it, and with that the rest of the layout.
    explicit Rng(uint64_t seed) : state_(seed) {}
    // SplitMix64: the state moves on by a fixed odd step and the result is a scrambled copy of it,
    // so even neighbouring seeds, and a seed of zero, give unrelated-looking values.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The shift keeps the top 53 bits, as many as a double holds exactly, and the factor is 2 to
    // the power -53. The result is at least 0 and always below 1.
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // Both ends are included: Int(0, 3) gives 0, 1, 2 or 3. hi must not be below lo, since hi = lo
    // - 1 would make the divisor zero.
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }

  private:
    uint64_t state_;
};

// Mixes two coordinates into the seed without any stored state, so a lattice point has the same
// value however often and in whatever order it is asked for. The loop feeds a before b, so
// swapping them gives a different hash.
uint64_t Hash3(uint64_t seed, int64_t a, int64_t b) {
    uint64_t h = seed ^ 0x243F6A8885A308D3ull;
    for (int64_t v : {a, b}) {
        h ^= static_cast<uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    }
    return h;
}

// The random value at one lattice point, from 0 up to but not including 1, scaled from the hash in
// the same way as Rng::Uniform.
double Lattice(uint64_t seed, int64_t x, int64_t z) {
    return static_cast<double>(Hash3(seed, x, z) >> 11) * (1.0 / 9007199254740992.0);
}

// Eases t from 0 to 1 with a flat slope at both ends, so neighbouring noise cells and blend zones
// join without a crease. It expects t within 0 to 1; outside that range the cubic runs away.
double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

double SmoothStep(double lo, double hi, double v) {
    // An empty or reversed range becomes a hard step at lo, which also keeps the division below
    // from dividing by zero.
    if (hi <= lo) return v < lo ? 0 : 1;
    double t = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
    return Smooth(t);
}

// Value noise in [0, 1] with a lattice step of `scale` metres.
double ValueNoise(uint64_t seed, double x, double z, double scale) {
    // floor, not a cast, picks the cell, so negative coordinates work too. With x = -100 and scale
    // 420, fx is about -0.24, the cell is -1 and the offset inside it 0.76; a cast would give cell
    // 0 and a negative offset.
    double fx = x / scale, fz = z / scale;
    double ix = std::floor(fx), iz = std::floor(fz);
    double tx = Smooth(fx - ix), tz = Smooth(fz - iz);
    auto X = static_cast<int64_t>(ix), Z = static_cast<int64_t>(iz);
    // The values at the four corners of the cell. A neighbouring cell hashes the same two corners
    // along the shared edge, which keeps the surface continuous.
    double a = Lattice(seed, X, Z), b = Lattice(seed, X + 1, Z), c = Lattice(seed, X, Z + 1),
           d = Lattice(seed, X + 1, Z + 1);
    // Bilinear blend: the first bracket is the value along x on the near edge, and the second adds
    // the difference to the far edge, weighted by tz.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

double Round2(double v) {
    // Rounds to centimetres. An input of -0.004 rounds to negative zero, which compares equal to 0
    // and is swapped for a plain 0.0, so the text shows no sign.
    double r = std::round(v * 100) / 100;
    return r == 0 ? 0.0 : r;  // no "-0"
}

// Vectors for the tree pass through here, so positions, sizes, scales and rotations are written to
// two decimals at most.
json P(double x, double y, double z) {
    return json::array({Round2(x), Round2(y), Round2(z)});
}

// --- The world's records -------------------------------------------------------------------------

struct Lake {
    // The radius reaches to the shoreline. The inner 6 m of it are shallows and the basin starts
    // inside them, as MakeHeights shapes it.
    double x, z, radius;
    bool hasIsland;
};

// A building is stored after its door side is chosen, so w and d are already swapped where needed.
// Geometry, loot, obstacle tests and the picture read these fields and must agree on them.
struct Building {
    double x, z;    // footprint centre, world
    double w, d;    // footprint along x and z
    int storeys;    // 1 or 2
    int doorSide;   // 0 +z, 1 -z, 2 +x, 3 -x
    double floorY;  // world height of the ground-floor surface
};

struct Settlement {
    // Also forms the mesh file names and the object paths, so it has to be unique among the
    // settlements.
    std::string name;
    bool town;
    double x, z, radius;
    // Height of the levelled ground inside the radius. Buildings, hedges and both meshes are
    // placed relative to it.
    double padY;
    std::vector<Building> buildings;
    std::vector<std::array<double, 6>> hedges;  // centre x, z, size x, size z, height, unused
    std::vector<std::array<double, 3>> props;   // x, z, size
};

struct Marker {
    double x, y, z;
};

// Holds the island while it is generated and afterwards. The constructor only stores the seed and
// the grid size; heights and marker lists are empty until Build has run, and Ground or
// HeightAtSample must not be called before that.
class World {
  public:
    World(uint64_t seed, int samples) : seed_(seed), samples_(samples), rng_(seed) {}

    void Build() {
        // The order matters. Settlements keep clear of lakes, heights are shaped around both, and
        // markers need the finished heights as well as the buildings, hedges and crates to avoid.
        // The steps also share rng_, so moving one changes the results of the others.
        PlaceLakes();
        PlaceSettlements();
        MakeHeights();
        LayOutSettlements();
        PlaceMarkers();
    }

    // --- terrain ---------------------------------------------------------------------------
    double Spacing() const { return kExtent / (samples_ - 1); }
    double CoastRadius(double angle) const {
        // Periodic value noise over 16 knots around the coast.
        const int knots = 16;
        // Maps the angle from -pi..pi to 0..16 knots. At exactly pi, f is 16 and the offset 0, and
        // the wrap below turns knot 16 into knot 0, the value used at -pi, so the coast closes
        // without a jump.
        double f = (angle + M_PI) / (2 * M_PI) * knots;
        int i = static_cast<int>(std::floor(f));
        double t = Smooth(f - i);
        double a = Lattice(seed_ ^ 0xC0A57ull, (i % knots + knots) % knots, 0);
        double b = Lattice(seed_ ^ 0xC0A57ull, ((i + 1) % knots + knots) % knots, 0);
        // The blended noise lies between 0 and 1, so the term added to the mean runs from -55 to
        // +55 m.
        return kLandRadius + 110 * ((a + (b - a) * t) - 0.5);
    }
    // Distance inland from the coast (negative at sea), measured radially.
    double Inland(double x, double z) const { return CoastRadius(std::atan2(z, x)) - std::hypot(x, z); }
    double Hills(double x, double z) const {
        // Three layers of falling size and strength, each with its own seed so that their patterns
        // don't line up. The sum stays between 4 and 59 m.
        return 4 + 40 * ValueNoise(seed_ ^ 1, x, z, 420) + 12 * ValueNoise(seed_ ^ 2, x, z, 160) +
               3 * ValueNoise(seed_ ^ 3, x, z, 60);
    }
    // Height before lakes and settlement pads are cut in. It reads no stored heights, which lets
    // PlaceSettlements call it before MakeHeights has run. Callers check first that the point is
    // on land.
    double NaturalLand(double x, double z) const {
        double d = Inland(x, z);
        // The beach climbs 4 cm per metre and stops at 1.2 m, 30 m inland. Hills fade in from 20 m
        // and reach full height at 240 m; at 130 m inland half of the hill height is added.
        return 0.04 * std::min(d, 30.0) + SmoothStep(20, 240, d) * Hills(x, z);
    }

    void MakeHeights() {
        // One float per sample, row by row: z picks the row and x runs fastest. Ground,
        // HeightAtSample and the exported terrain file depend on this layout.
        heights_.assign(static_cast<size_t>(samples_) * samples_, 0.0f);
        for (int iz = 0; iz < samples_; ++iz)
            for (int ix = 0; ix < samples_; ++ix) {
                double x = kMin + ix * Spacing(), z = kMin + iz * Spacing();
                // Neighbouring samples alternate like a chessboard. Deep water uses this for two
                // depths, so its bed is uneven, yet a patch of several samples always holds the
                // deeper value.
                bool odd = ((ix + iz) & 1) != 0;
                double d = Inland(x, z);
                double h;
                if (d >= 0)
                    h = NaturalLand(x, z);
                else if (d >= -kShelfWidth)
                    h = d * 0.05;
                else
                    h = odd ? -22 : -28;
                if (d >= 0) {
                    // The tests go from the lake's centre outwards: isle, basin, shallows, then
                    // the bank. PlaceLakes leaves at least 250 m between shores and a bank is 90 m
                    // wide, so no sample is shaped by two lakes.
                    for (const Lake& l : lakes_) {
                        double r = std::hypot(x - l.x, z - l.z);
                        // The isle must be tested before the basin, whose radius also covers it.
                        // It is a flat disc at 1.5 m, 14 m in radius.
                        if (l.hasIsland && r < 14) {
                            h = 1.5;
                            break;
                        }
                        if (r < l.radius - 6) {
                            h = odd ? -12 : -16;
                            break;
                        }
                        if (r < l.radius) {
                            h = -0.5;
                            break;
                        }
                        // The bank blends from 0.6 m at the shoreline to the natural height 90 m
                        // out. Halfway, 45 m from the shore, land of 20 m is pulled down to 0.6 +
                        // 19.4 * 0.5 = 10.3 m.
                        if (r < l.radius + 90) h = 0.6 + (h - 0.6) * SmoothStep(l.radius, l.radius + 90, r);
                    }
                    // Runs after the lakes so that the pads win. Pads are flat inside the radius
                    // and blend out over 70 m. Settlements keep 110 m from a shore and from each
                    // other's edges, so the blend of one reaches neither water nor another's pad.
                    for (const Settlement& s : settlements_) {
                        double r = std::hypot(x - s.x, z - s.z);
                        if (r < s.radius + 70)
                            h = s.padY + (h - s.padY) * SmoothStep(s.radius, s.radius + 70, r);
                    }
                }
                heights_[static_cast<size_t>(iz) * samples_ + ix] = static_cast<float>(h);
            }
    }

    double HeightAtSample(int ix, int iz) const {
        // Indices off the grid read the nearest border sample, so a caller may step past the edge
        // without a check.
        ix = std::clamp(ix, 0, samples_ - 1);
        iz = std::clamp(iz, 0, samples_ - 1);
        return heights_[static_cast<size_t>(iz) * samples_ + ix];
    }
    // The height on the collision triangles (cells split along (x+1, z)-(x, z+1)).
    double Ground(double x, double z) const {
        // Points outside the terrain take the height of its border. Slope depends on this when it
        // probes 4 m to each side.
        double fx = std::clamp((x - kMin) / Spacing(), 0.0, samples_ - 1.0);
        double fz = std::clamp((z - kMin) / Spacing(), 0.0, samples_ - 1.0);
        // The last cell starts at samples_ - 2. A point exactly on the far border therefore falls
        // in that cell with an offset of 1 instead of opening a cell beyond the grid.
        int ix = std::min(static_cast<int>(fx), samples_ - 2),
            iz = std::min(static_cast<int>(fz), samples_ - 2);
        double tx = fx - ix, tz = fz - iz;
        double h00 = HeightAtSample(ix, iz), h10 = HeightAtSample(ix + 1, iz),
               h01 = HeightAtSample(ix, iz + 1), h11 = HeightAtSample(ix + 1, iz + 1);
        // Each half of the cell is one flat triangle, measured from its own right-angled corner.
        // With h00 = 0, h10 = 4, h01 = 8 and both offsets 0.25, the sum 0.5 picks the first
        // triangle and the height is 0 + 1 + 2 = 3.
        return tx + tz <= 1 ? h00 + (h10 - h00) * tx + (h01 - h00) * tz
                            : h11 + (h01 - h11) * (1 - tx) + (h10 - h11) * (1 - tz);
    }
    // Steepest rise around a point over 4 m, as a gradient (rise over run).
    double Slope(double x, double z) const {
        // Compares the point with four neighbours along the axes. Taking the absolute difference
        // makes a drop count as much as a rise, so a cliff edge is steep from above too.
        double c = Ground(x, z);
        double m = 0;
        for (auto [dx, dz] : {std::pair{4.0, 0.0}, {-4.0, 0.0}, {0.0, 4.0}, {0.0, -4.0}})
            m = std::max(m, std::fabs(Ground(x + dx, z + dz) - c) / 4);
        return m;
    }

    // --- layout ----------------------------------------------------------------------------
    bool NearLake(double x, double z, double margin) const {
        for (const Lake& l : lakes_)
            if (std::hypot(x - l.x, z - l.z) < l.radius + margin) return true;
        return false;
    }

    void PlaceLakes() {
        int wanted = 3;
        // May end with fewer than three lakes when the draws don't fit; nothing later relies on
        // the number.
        for (int attempt = 0; attempt < 5000 && static_cast<int>(lakes_.size()) < wanted; ++attempt) {
            double x = rng_.Range(-600, 600), z = rng_.Range(-600, 600);
            double radius = rng_.Range(45, 70);
            // Keeps 220 m of land between the shore of the lake and the coast, measured radially
            // from the origin.
            if (Inland(x, z) < 220 + radius) continue;
            bool clear = true;
            for (const Lake& l : lakes_)
                if (std::hypot(x - l.x, z - l.z) < l.radius + radius + 250) clear = false;
            if (!clear) continue;
            // lakes_.empty() is read before the new entry goes in, so the first lake accepted is
            // the one with an isle.
            lakes_.push_back({x, z, radius, lakes_.empty()});
        }
    }

    void PlaceSettlements() {
        const int towns = 5, compounds = 10;
        // Towns go first, while the land is still free, because they need the larger clearings.
        // Compounds then fill in around them.
        for (int kind = 0; kind < 2; ++kind) {
            bool town = kind == 0;
            int wanted = town ? towns : compounds;
            int made = 0;
            for (int attempt = 0; attempt < 20000 && made < wanted; ++attempt) {
                double x = rng_.Range(-700, 700), z = rng_.Range(-700, 700);
                double radius = town ? 90 : 45;
                if (Inland(x, z) < radius + (town ? 110 : 70)) continue;
                if (NearLake(x, z, radius + 110)) continue;
                bool clear = true;
                // The clearance is counted between edges: 220 m between two towns, 110 m for other
                // pairs. Two town centres are thus at least 90 + 90 + 220 = 400 m apart, a town
                // and a compound 90 + 45 + 110 = 245 m.
                for (const Settlement& s : settlements_)
                    if (std::hypot(x - s.x, z - s.z) < s.radius + radius + (town && s.town ? 220 : 110))
                        clear = false;
                if (!clear) continue;
                Settlement s;
                s.town = town;
                // Numbering restarts for each kind, giving Town0 and Compound0. The prefix keeps
                // the two series apart.
                s.name = (town ? "Town" : "Compound") + std::to_string(made);
                s.x = x;
                s.z = z;
                s.radius = radius;
                // The pad takes the natural height at the centre, at least 2 m, rounded to a
                // quarter metre: 13.37 becomes 53 / 4 = 13.25.
                s.padY = std::round(std::max(2.0, NaturalLand(x, z)) * 4) / 4;
                settlements_.push_back(s);
                ++made;
            }
        }
    }

    void LayOutSettlements() {
        // The loop must hold a reference: InBuilding searches settlements_ itself, so buildings
        // just added to s are seen by the crate tests further down.
        for (Settlement& s : settlements_) {
            if (s.town) {
                // A 7 by 7 grid of lots, 22 m apart. The distance test drops lots beyond 78 m,
                // which leaves 37, and each of those stays empty with a chance of 35 percent.
                for (int i = -3; i <= 3; ++i)
                    for (int j = -3; j <= 3; ++j) {
                        double lx = i * 22, lz = j * 22;
                        if (std::hypot(lx, lz) > s.radius - 12 || rng_.Uniform() < 0.35) continue;
                        // The longest side is 12 m and each building shifts by 2 m at most, so
                        // neighbours in adjacent lots keep nearly 6 m between them and need no
                        // overlap test.
                        AddBuilding(s, s.x + lx + rng_.Range(-2, 2), s.z + lz + rng_.Range(-2, 2));
                    }
                for (int k = 0; k < 10; ++k) {
                    // Drawing the radius evenly puts more crates near the centre than an even
                    // spread over the area would.
                    double a = rng_.Range(-M_PI, M_PI), r = rng_.Range(8, s.radius - 6);
                    double px = s.x + r * std::cos(a), pz = s.z + r * std::sin(a);
                    // A spot too close to a building is dropped, not drawn again, so a town gets
                    // at most ten crates.
                    if (!InBuilding(px, pz, 2.5)) s.props.push_back({px, pz, rng_.Range(0.8, 1.4)});
                }
            } else {
                int count = rng_.Int(2, 4);
                const double lots[9][2] = {{0, 0},    {-18, 0}, {18, 0},    {0, -18}, {0, 18},
                                           {-18, 18}, {18, 18}, {-18, -18}, {18, -18}};
                std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8};
                // Fisher-Yates shuffle. Taking the first entries of the shuffled order gives
                // different lots, so no two buildings land on the same one. Lots are 18 m apart,
                // more than the longest building.
                for (int k = 8; k > 0; --k) std::swap(order[static_cast<size_t>(k)], order[rng_.Int(0, k)]);
                for (int k = 0; k < count; ++k)
                    AddBuilding(s, s.x + lots[order[k]][0], s.z + lots[order[k]][1]);
                // A hedge ring with a gap in the middle of each side.
                const double half = 34;
                for (int side = 0; side < 4; ++side)
                    for (int part : {-1, 1}) {
                        // Each piece is 26 m long and centred 19 m from the middle of its side, so
                        // it covers 6 to 32 m and leaves a 12 m gap between the two halves.
                        double along = part * 19;
                        double hx = side < 2 ? along : (side == 2 ? half : -half);
                        double hz = side < 2 ? (side == 0 ? half : -half) : along;
                        bool alongX = side < 2;
                        // At 1.6 m these hedges are above kHighHedge, so Run marks them as the
                        // breakable kind.
                        s.hedges.push_back(
                            {s.x + hx, s.z + hz, alongX ? 26.0 : 1.0, alongX ? 1.0 : 26.0, 1.6, 0});
                    }
                for (int k = 0; k < 4; ++k) {
                    // Staying within 28 m of the centre keeps crates inside the hedge ring, which
                    // stands 34 m out.
                    double px = s.x + rng_.Range(-28, 28), pz = s.z + rng_.Range(-28, 28);
                    if (!InBuilding(px, pz, 2.5)) s.props.push_back({px, pz, rng_.Range(0.8, 1.4)});
                }
            }
        }
    }

    // s must be an element of settlements_ whose pad height is already set. The caller is
    // responsible for spacing; nothing here checks for overlap.
    void AddBuilding(Settlement& s, double x, double z) {
        Building b;
        // One draw picks the type: 40 percent one-storey 10 x 8 m, 35 percent two-storey 12 x 10 m
        // and 25 percent 6 x 6 m huts.
        double pick = rng_.Uniform();
        if (pick < 0.4) {
            b.w = 10, b.d = 8, b.storeys = 1;
        } else if (pick < 0.75) {
            b.w = 12, b.d = 10, b.storeys = 2;
        } else {
            b.w = 6, b.d = 6, b.storeys = 1;
        }
        b.doorSide = rng_.Int(0, 3);
        // Sides 0 and 1 run along x and sides 2 and 3 along z. A 10 x 8 building with its door on
        // the +x side becomes 8 x 10, which puts the door in a 10 m wall.
        if (b.doorSide >= 2) std::swap(b.w, b.d);  // the door wall stays the long one
        b.x = std::round(x * 4) / 4;
        b.z = std::round(z * 4) / 4;
        b.floorY = s.padY + kFloorTop;
        s.buildings.push_back(b);
    }

    // Grows each footprint by the margin on all four sides and tests the point against it. Only
    // buildings laid out so far are known.
    bool InBuilding(double x, double z, double margin) const {
        for (const Settlement& s : settlements_)
            for (const Building& b : s.buildings)
                if (std::fabs(x - b.x) < b.w / 2 + margin && std::fabs(z - b.z) < b.d / 2 + margin)
                    return true;
        return false;
    }
    // Covers what stands on the pads: buildings, hedges by their own length and thickness, and
    // crates as squares.
    bool InObstacle(double x, double z, double margin) const {
        if (InBuilding(x, z, margin)) return true;
        for (const Settlement& s : settlements_) {
            for (const auto& h : s.hedges)
                if (std::fabs(x - h[0]) < h[2] / 2 + margin && std::fabs(z - h[1]) < h[3] / 2 + margin)
                    return true;
            for (const auto& p : s.props)
                if (std::fabs(x - p[0]) < p[2] / 2 + margin && std::fabs(z - p[1]) < p[2] / 2 + margin)
                    return true;
        }
        return false;
    }
    // Open walkable land: on the island, off the beach edge, clear of lakes and obstacles,
    // and gentle enough to stand and walk on.
    bool OpenLand(double x, double z, double coastMargin = 30) const {
        // The cheap distance tests come first and Slope, which samples the terrain five times,
        // last. A slope of 0.45 is a rise of 1.8 m over 4 m, about 24 degrees. This needs finished
        // heights and settlements.
        return Inland(x, z) > coastMargin && !NearLake(x, z, 12) && !InObstacle(x, z, 2.5) &&
               Slope(x, z) < 0.45;
    }

    // Up to `count` open-land points at least `spacing` apart, drawn in a square.
    std::vector<Marker> Scatter(int count, double spacing, double cx, double cz, double half,
                                double coastMargin = 30, const std::vector<Marker>* avoid = nullptr) {
        std::vector<Marker> out;
        // The limit of 400 tries per wanted point ends the search on crowded or small ground, so
        // the list can be short or even empty.
        for (int attempt = 0; attempt < count * 400 && static_cast<int>(out.size()) < count; ++attempt) {
            double x = cx + rng_.Range(-half, half), z = cz + rng_.Range(-half, half);
            if (!OpenLand(x, z, coastMargin)) continue;
            bool clear = true;
            for (const Marker& m : out)
                if (std::hypot(m.x - x, m.z - z) < spacing) clear = false;
            if (avoid)
                for (const Marker& m : *avoid)
                    if (std::hypot(m.x - x, m.z - z) < spacing) clear = false;
            if (!clear) continue;
            // The height is taken from the finished terrain, so a point can't be buried or float
            // when the ground is reshaped; the 0.05 m lifts it just clear of the surface.
            out.push_back({Round2(x), Round2(Ground(x, z) + 0.05), Round2(z)});
        }
        return out;
    }

    void PlaceMarkers() {
        // Centres stay 150 m inland and 170 m apart. They come first because the zone lists below
        // are built around them.
        circleCentres = Scatter(kCircleCentres, 170, 0, 0, 700, 150);
        // Adds one entry to each list per centre, even an empty one, so index i in zoneSpawns and
        // zonePaths belongs to circleCentres[i]. Spawns stay within 80 m and waypoints within 70
        // m, inside the 200 m zone box.
        for (const Marker& c : circleCentres) {
            zoneSpawns.push_back(Scatter(kSpawnPointsPerZone, 12, c.x, c.z, 80));
            zonePaths.push_back(Scatter(kWaypointsPerZone, 18, c.x, c.z, 70));
        }
        onlineLandings = Scatter(kOnlineLandings, 45, 0, 0, 760);
        offlineLandings = Scatter(kOfflineLandings, 70, 0, 0, 760);
        bombs = Scatter(30, 150, 0, 0, 720, 60);
        paradrops = Scatter(20, 180, 0, 0, 720, 60);
        onlineWaypoints = Scatter(320, 55, 0, 0, 760, 25);
        bikes = Scatter(20, 90, 0, 0, 720, 40);
        horses = Scatter(16, 110, 0, 0, 720, 40);
        tanks = Scatter(4, 300, 0, 0, 600, 80);
        // Cars wait at the edge of each settlement.
        for (const Settlement& s : settlements_) {
            int here = 0;
            // Tries eight directions, 45 degrees apart, starting at +x, and keeps the first two
            // that are free. A crowded settlement may get one car or none.
            for (int k = 0; k < 8 && here < 2; ++k) {
                double a = k * M_PI / 4, r = s.radius - 6;
                double x = s.x + r * std::cos(a), z = s.z + r * std::sin(a);
                // OpenLand already clears obstacles by 2.5 m; the second test widens that to 4 m.
                if (!OpenLand(x, z, 40) || InObstacle(x, z, 4)) continue;
                cars.push_back({Round2(x), Round2(Ground(x, z) + 0.05), Round2(z)});
                ++here;
            }
        }
        // Loot: inside every building on each storey, and one outside its door.
        for (const Settlement& s : settlements_)
            for (const Building& b : s.buildings) {
                for (int storey = 0; storey < b.storeys; ++storey) {
                    // Footprints above 50 square metres get two tries per storey: 10 x 8 and 12 x
                    // 10 do, a 6 x 6 hut gets one.
                    int inside = b.w * b.d > 50 ? 2 : 1;
                    for (int k = 0; k < inside; ++k) {
                        // Staying 1.5 m inside the outer edge keeps loot out of the 0.3 m walls.
                        double x = b.x + rng_.Range(-b.w / 2 + 1.5, b.w / 2 - 1.5);
                        double z = b.z + rng_.Range(-b.d / 2 + 1.5, b.d / 2 - 1.5);
                        if (storey == 1 && InStairHole(b, x, z, 0.5)) continue;
                        // On the ground floor the same rectangle is taken up by the ramp, so
                        // points there are skipped too. Skipped points aren't replaced.
                        if (storey == 0 && b.storeys == 2 && InStairHole(b, x, z, 0.5)) continue;
                        loot.push_back({Round2(x), Round2(b.floorY + storey * kStorey + 0.05), Round2(z)});
                    }
                }
                double ox = b.x, oz = b.z;
                double out = 3;
                if (b.doorSide == 0) oz += b.d / 2 + out;
                if (b.doorSide == 1) oz -= b.d / 2 + out;
                if (b.doorSide == 2) ox += b.w / 2 + out;
                if (b.doorSide == 3) ox -= b.w / 2 + out;
                // Moves the point 2 m towards +x after the 3 m step out of the door. For a door on
                // the -x side that leaves it 1 m from the wall, still beyond the 0.8 m margin
                // tested next.
                ox += 2;
                if (!InObstacle(ox, oz, 0.8))
                    loot.push_back({Round2(ox), Round2(Ground(ox, oz) + 0.05), Round2(oz)});
            }
    }

    // The stair ramp of a two-storey building runs along its -z inner wall (or -x when the
    // building is deeper than wide), and the upper floor leaves a hole above it.
    static bool StairsAlongX(const Building& b) { return b.w >= b.d; }
    // The one source for ramp and hole, shared by the floor geometry and the loot test so the two
    // can't drift apart. For a 12 x 10 m building centred on the origin it gives x from -4.7 to
    // 0.3 and z from -4.7 to -3.3.
    static void StairRect(const Building& b, double* x0, double* z0, double* x1, double* z1) {
        // A run of 5 m under a storey of 3 m makes a ramp of about 31 degrees. Changing either
        // length changes how steep it is.
        const double run = 5.0, width = 1.4;
        if (StairsAlongX(b)) {
            *x0 = b.x - b.w / 2 + kWall + 1.0;
            *x1 = *x0 + run;
            *z0 = b.z - b.d / 2 + kWall;
            *z1 = *z0 + width;
        } else {
            *z0 = b.z - b.d / 2 + kWall + 1.0;
            *z1 = *z0 + run;
            *x0 = b.x - b.w / 2 + kWall;
            *x1 = *x0 + width;
        }
    }
    static bool InStairHole(const Building& b, double x, double z, double margin) {
        // Single-storey buildings have no ramp, though StairRect would still return a rectangle
        // for them.
        if (b.storeys < 2) return false;
        double x0, z0, x1, z1;
        StairRect(b, &x0, &z0, &x1, &z1);
        return x > x0 - margin && x < x1 + margin && z > z0 - margin && z < z1 + margin;
    }

    uint64_t seed_;
    int samples_;
    // Shared by all layout steps. Terrain functions use seed_ instead, so asking for a height
    // never disturbs the draws.
    Rng rng_;
    std::vector<float> heights_;
    std::vector<Lake> lakes_;
    std::vector<Settlement> settlements_;

  public:
    // Filled by PlaceMarkers in world coordinates. The index of a marker becomes its number in the
    // tree, so the order of a list is part of the output.
    std::vector<Marker> circleCentres, onlineLandings, offlineLandings, bombs, paradrops, onlineWaypoints,
        bikes, horses, tanks, cars, loot;
    std::vector<std::vector<Marker>> zoneSpawns, zonePaths;

    const std::vector<float>& Heights() const { return heights_; }
    const std::vector<Lake>& Lakes() const { return lakes_; }
    const std::vector<Settlement>& Settlements() const { return settlements_; }
    int Samples() const { return samples_; }
};

// --- Building geometry -----------------------------------------------------------------------------

// A wall from (a0) to (a1) along one axis at a fixed other coordinate, with rectangular
// openings (along-axis range, bottom, top) cut out; emitted as boxes.
struct Opening {
    // from and to run along the wall; bottom and top are world heights, not offsets from the
    // floor.
    double from, to, bottom, top;
};

void AddWall(MeshBuilder& m, bool alongX, double fixed, double a0, double a1, double bottom, double top,
             std::vector<Opening> openings, Vec3 origin) {
    // The sweep below moves in one direction, so openings must be sorted and must not overlap
    // along the wall. The list is taken by value, which leaves the caller's order alone.
    std::sort(openings.begin(), openings.end(),
              [](const Opening& p, const Opening& q) { return p.from < q.from; });
    auto box = [&](double u0, double u1, double y0, double y1) {
        // Drops pieces without length or height. A door starts at the bottom of its band, for
        // example, so there is no wall beneath it.
        if (u1 - u0 < 1e-3 || y1 - y0 < 1e-3) return;
        Vec3 lo, hi;
        if (alongX) {
            lo = {u0, y0, fixed - kWall / 2};
            hi = {u1, y1, fixed + kWall / 2};
        } else {
            lo = {fixed - kWall / 2, y0, u0};
            hi = {fixed + kWall / 2, y1, u1};
        }
        // Subtracting the origin turns world coordinates into mesh coordinates relative to the
        // settlement object.
        m.AddBox({lo.x - origin.x, lo.y - origin.y, lo.z - origin.z},
                 {hi.x - origin.x, hi.y - origin.y, hi.z - origin.z});
    };
    double u = a0;
    for (const Opening& o : openings) {
        // For each opening: the full-height wall before it, the piece below and the piece above. A
        // 10 m wall, 3 m high, with a door from 4.2 to 5.8 m gives a box from 0 to 4.2 and a
        // lintel from 2.3 to 3 m.
        box(u, o.from, bottom, top);
        box(o.from, o.to, bottom, o.bottom);
        box(o.from, o.to, o.top, top);
        u = o.to;
    }
    // The remainder after the last opening, 5.8 to 10 m in that example, or the whole wall when
    // there are no openings.
    box(u, a1, bottom, top);
}

// Reported in world coordinates so that Run can place door and glass objects exactly in the holes
// cut here.
struct PaneOrDoor {
    double x, y, z;  // centre of the opening's bottom edge (doors) or centre (panes)
    bool alongX;     // the opening's wall runs along x
    bool door;
};

// Adds one building to two meshes shared by its whole settlement: things to stand on go to floors,
// upright parts to walls. openingsOut gets one entry for each hole cut in the walls.
void AddBuildingGeometry(const Building& b, double padY, MeshBuilder& floors, MeshBuilder& walls, Vec3 origin,
                         std::vector<PaneOrDoor>& openingsOut) {
    auto local = [&](Vec3 p) { return Vec3{p.x - origin.x, p.y - origin.y, p.z - origin.z}; };
    double x0 = b.x - b.w / 2, x1 = b.x + b.w / 2, z0 = b.z - b.d / 2, z1 = b.z + b.d / 2;
    double floorY = b.floorY;
    double top = floorY + b.storeys * kStorey;
    // Foundation and ground floor in one block, reaching below the pad.
    floors.AddBox(local({x0, padY - 1.5, z0}), local({x1, floorY, z1}));
    // Upper floor with a hole above the stairs; the stair ramp itself.
    if (b.storeys == 2) {
        double sx0, sz0, sx1, sz1;
        World::StairRect(b, &sx0, &sz0, &sx1, &sz1);
        // The top of the slab is exactly one storey above the ground floor, the height that
        // upstairs loot is placed on; its 0.2 m thickness goes downwards.
        double fy0 = floorY + kStorey - 0.2, fy1 = floorY + kStorey;
        // The slab as four boxes around the hole.
        floors.AddBox(local({x0, fy0, z0}), local({x1, fy1, sz0}));
        // The first two boxes span the full width on either side of the hole, the last two fill
        // what is left beside it. None overlap.
        floors.AddBox(local({x0, fy0, sz1}), local({x1, fy1, z1}));
        floors.AddBox(local({x0, fy0, sz0}), local({sx0, fy1, sz1}));
        floors.AddBox(local({sx1, fy0, sz0}), local({x1, fy1, sz1}));
        // Ramp: rising along +x (or +z) from the floor to the upper floor, 0.3 m thick.
        std::array<Vec3, 8> c;
        // The ramp ends level with the top of the slab, so there is no step at the head of the
        // stairs.
        double lowY = floorY, highY = fy1, t = 0.3;
        if (World::StairsAlongX(b)) {
            // Both branches list four bottom corners and then the four above them in the same
            // order around. Only the corners that are high differ: those at sx1 here, those at sz1
            // in the other branch.
            c = {Vec3{sx0, lowY - t, sz0}, Vec3{sx1, highY - t, sz0}, Vec3{sx1, highY - t, sz1},
                 Vec3{sx0, lowY - t, sz1}, Vec3{sx0, lowY, sz0},      Vec3{sx1, highY, sz0},
                 Vec3{sx1, highY, sz1},    Vec3{sx0, lowY, sz1}};
        } else {
            c = {Vec3{sx0, lowY - t, sz0},  Vec3{sx1, lowY - t, sz0}, Vec3{sx1, highY - t, sz1},
                 Vec3{sx0, highY - t, sz1}, Vec3{sx0, lowY, sz0},     Vec3{sx1, lowY, sz0},
                 Vec3{sx1, highY, sz1},     Vec3{sx0, highY, sz1}};
        }
        for (Vec3& p : c) p = local(p);
        floors.AddHexahedron(c);
    }
    // Roof slab.
    floors.AddBox(local({x0, top, z0}), local({x1, top + 0.2, z1}));
    // Walls: the door in the middle of its wall, a window in the middle of every other wall on
    // every storey (and beside the door upstairs).
    for (int side = 0; side < 4; ++side) {
        bool alongX = side < 2;
        double fixed = side == 0   ? z1 - kWall / 2
                       : side == 1 ? z0 + kWall / 2
                       : side == 2 ? x1 - kWall / 2
                                   : x0 + kWall / 2;
        // Walls along z are shortened by one wall thickness at each end, since the walls along x
        // already fill the corners. Without this the boxes would overlap there.
        double a0 = alongX ? x0 : z0 + kWall, a1 = alongX ? x1 : z1 - kWall;
        double mid = (a0 + a1) / 2;
        std::vector<Opening> openings;
        for (int storey = 0; storey < b.storeys; ++storey) {
            double base = floorY + storey * kStorey;
            if (side == b.doorSide && storey == 0) {
                // The door opening starts at floor level and the reported point is its bottom
                // edge, whereas a pane is reported by its centre, 1.6 m above the floor.
                openings.push_back({mid - kDoorWidth / 2, mid + kDoorWidth / 2, base, base + kDoorHeight});
                openingsOut.push_back(alongX ? PaneOrDoor{mid, base, fixed, true, true}
                                             : PaneOrDoor{fixed, base, mid, false, true});
            } else {
                openings.push_back(
                    {mid - kWindowWidth / 2, mid + kWindowWidth / 2, base + kWindowSill, base + kWindowTop});
                double cy = base + (kWindowSill + kWindowTop) / 2;
                openingsOut.push_back(alongX ? PaneOrDoor{mid, cy, fixed, true, false}
                                             : PaneOrDoor{fixed, cy, mid, false, false});
            }
        }
        // Openings of different storeys share the along range; cut each storey's band apart.
        for (int storey = 0; storey < b.storeys; ++storey) {
            // A door at 0 to 2.3 m and the window above it at 4.0 to 5.2 m have the same middle.
            // In a single AddWall call the piece below the window would fill the doorway; one call
            // per storey avoids that.
            double base = floorY + storey * kStorey;
            double bandTop = storey + 1 == b.storeys ? top : base + kStorey;
            std::vector<Opening> mine;
            // The small tolerance guards against rounding when an opening starts or ends exactly
            // on the border of its band.
            for (const Opening& o : openings)
                if (o.bottom >= base - 1e-6 && o.top <= bandTop + 1e-6) mine.push_back(o);
            AddWall(walls, alongX, fixed, a0, a1, base, bandTop, mine, origin);
        }
    }
}

// --- Output helpers -------------------------------------------------------------------------------

// JSON text with one object of each "children" list per line, so diffs of the island stay
// readable; everything else compact.
void WriteTree(std::ostringstream& out, const json& node, int depth) {
    std::string pad(static_cast<size_t>(depth) * 2, ' ');
    // A node without children is a leaf of the recursion and goes on one line as it is.
    if (!node.is_object() || !node.contains("children")) {
        out << node.dump();
        return;
    }
    out << "{";
    bool first = true;
    for (auto it = node.begin(); it != node.end(); ++it) {
        // The children list is held back and written last, so an object's own fields stay together
        // at the start of its line.
        if (it.key() == "children") continue;
        if (!first) out << ", ";
        first = false;
        out << json(it.key()).dump() << ": " << it.value().dump();
    }
    // The comma is needed only when a field came before. An object holding nothing but children
    // would otherwise start with a stray comma.
    out << (first ? "" : ", ") << "\"children\": [";
    const json& children = node["children"];
    for (size_t i = 0; i < children.size(); ++i) {
        out << "\n" << pad << "  ";
        WriteTree(out, children[i], depth + 1);
        if (i + 1 < children.size()) out << ",";
    }
    out << "]}";
}

std::string SceneText(const json& scene) {
    std::ostringstream out;
    out << "{\"objects\": [\n";
    const json& objects = scene["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        out << "  ";
        WriteTree(out, objects[i], 1);
        out << (i + 1 < objects.size() ? ",\n" : "\n");
    }
    out << "]}\n";
    return out.str();
}

json Obj(const std::string& name, double x, double y, double z) {
    return json{{"name", name}, {"position", P(x, y, z)}};
}

// Children are named prefix plus index, from 0. PathList builds its paths with the same default
// prefix and numbering, so the two have to change together.
json Group(const std::string& name, const std::vector<Marker>& markers, const std::string& prefix = "Pos") {
    json g{{"name", name}, {"children", json::array()}};
    for (size_t i = 0; i < markers.size(); ++i)
        g["children"].push_back(Obj(prefix + std::to_string(i), markers[i].x, markers[i].y, markers[i].z));
    return g;
}

json BoxCollider(double sx, double sy, double sz, bool trigger = false) {
    json c{{"type", "BoxCollider"}, {"size", P(sx, sy, sz)}};
    // Written only for triggers; solid boxes carry no such field.
    if (trigger) c["isTrigger"] = true;
    return c;
}

json PathList(const std::string& prefix, size_t count, const std::string& child = "Pos") {
    json list = json::array();
    // With the prefix Island/BombPos and a count of 2 this gives Island/BombPos/Pos0 and
    // Island/BombPos/Pos1.
    for (size_t i = 0; i < count; ++i) list.push_back(prefix + "/" + child + std::to_string(i));
    return list;
}

bool WriteBytes(const fs::path& path, const std::string& bytes, std::string* error) {
    std::error_code ec;
    // The error code is not looked at, but it keeps this call from throwing. If the folder is
    // missing, the stream fails to open and the check below reports it.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only at that point, on a full disk for
    // instance, is caught by the test that follows.
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool ReadBytes(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace

IslandCreate::IslandCreate(IslandOptions options) : options_(std::move(options)) {}

bool IslandCreate::Run(std::string* error) {
    // A second call starts with an empty list, so files_ holds the output of the latest run alone.
    files_.clear();
    if (options_.contentDir.empty()) {
        if (error) *error = "no content folder given";
        return false;
    }
    if (options_.samples < 65 || options_.samples > 4097) {
        if (error) *error = "samples must be from 65 to 4097";
        return false;
    }
    if (options_.picturePixels < 64 || options_.picturePixels > 4096) {
        if (error) *error = "picture size must be from 64 to 4096 pixels";
        return false;
    }
    World w(options_.seed, options_.samples);
    w.Build();
    // Scatter may find fewer than the 24 centres asked for. This check sits before the first
    // write, so a seed that doesn't fit leaves existing files untouched.
    if (static_cast<int>(w.circleCentres.size()) < 23) {
        if (error)
            *error =
                "the seed leaves room for only " + std::to_string(w.circleCentres.size()) + " circle centres";
        return false;
    }
    const fs::path root(options_.contentDir);
    // Paths are recorded relative to the content folder, and only once the write has succeeded.
    // After a false return, Run must return at once, because the error text is already set.
    auto emit = [&](const std::string& rel, const std::string& bytes) {
        if (!WriteBytes(root / rel, bytes, error)) return false;
        files_.push_back(rel);
        return true;
    };

    // Terrain heights.
    {
        std::string bytes;
        bytes.reserve(w.Heights().size() * 4);
        for (float h : w.Heights()) {
            uint32_t bits;
            std::memcpy(&bits, &h, sizeof bits);
            // Writes the lowest byte first whatever the machine's own order is: 1.0 has the bits
            // 3F800000 and becomes 00 00 80 3F.
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
        }
        if (!emit("island/Terrain.f32", bytes)) return false;
    }

    json island{{"name", "Island"}, {"children", json::array()}};
    // A reference into island, so everything pushed to top lands in the tree that is written at
    // the end.
    json& top = island["children"];
    top.push_back(json{{"name", "Terrain"},
                       {"layer", kGroundLayer},
                       {"position", P(kMin, 0, kMin)},
                       {"components", json::array({json{{"type", "TerrainCollider"},
                                                        {"sampleCountX", options_.samples},
                                                        {"sampleCountZ", options_.samples},
                                                        {"size", P(kExtent, 0, kExtent)},
                                                        {"heightsAsset", "island/Terrain"}}})}});
    top.push_back(Obj("SeaLevel", 0, kSeaLevel, 0));

    // Water surfaces (no colliders: water neither blocks nor is ground).
    json sea{{"name", "Sea"},
             {"layer", kWaterLayer},
             {"components", json::array({json{{"type", "MeshRenderer"}, {"materials", json::array({"Sea"})}},
                                         json{{"type", "WaterWave"}, {"speed", 0.02}}})}};
    json water{{"name", "Water"}, {"children", json::array({sea})}};
    for (size_t i = 0; i < w.Lakes().size(); ++i) {
        const Lake& l = w.Lakes()[i];
        json lake = Obj("Lake" + std::to_string(i), l.x, kSeaLevel, l.z);
        lake["layer"] = kWaterLayer;
        // The radius is the scale in x and z, so a lake surface one unit in radius covers the
        // water. The y scale stays 1 and leaves child heights as they are.
        lake["scale"] = P(l.radius, 1, l.radius);
        if (l.hasIsland) {
            // 1.55 m is 0.05 above the flat top of the isle, the same clearance other markers
            // have.
            json isle = Obj("Island", 0, 1.55, 0);
            // Local to the scaled lake: undo the scale so the marker sits at the isle's centre.
            lake["children"] = json::array({isle});
        }
        water["children"].push_back(lake);
    }
    top.push_back(water);

    // Layer-18 slabs under deep water, merged into runs along x and then down equal rows.
    {
        const double cell = 16;
        const int cells = static_cast<int>(kExtent / cell);
        // Samples per 16 m cell: with 1025 samples, 2 m apart, it is 8. The loops below include
        // both borders, so neighbouring cells share their edge samples.
        const int per = static_cast<int>(std::round(cell / w.Spacing()));
        struct Run {
            int x0, x1, z0, z1;
            double top;
        };
        // runs collects finished slabs, while open holds those that reached the previous row and
        // may still grow.
        std::vector<Run> runs, open;
        for (int cz = 0; cz < cells; ++cz) {
            std::vector<Run> row;
            for (int cx = 0; cx < cells; ++cx) {
                double lowest = 1e9;
                bool deep = true;
                for (int iz = cz * per; iz <= (cz + 1) * per && deep; ++iz)
                    for (int ix = cx * per; ix <= (cx + 1) * per; ++ix) {
                        double h = w.HeightAtSample(ix, iz);
                        lowest = std::min(lowest, h);
                    }
                // A cell with any water in it is marked: better a centre refused near a
                // shore than one allowed over a lake.
                if (!deep || lowest > -0.25) continue;
                // A cell of open sea contains the -28 m depth, so its slab top is -29. Because
                // such cells have exactly equal tops, the plain comparison below can merge them;
                // sloping shores mostly give separate slabs.
                double slabTop = lowest - 1.0;
                if (!row.empty() && row.back().x1 == cx && row.back().top == slabTop)
                    row.back().x1 = cx + 1;
                else
                    row.push_back({cx, cx + 1, cz, cz + 1, slabTop});
            }
            std::vector<Run> next;
            for (Run& r : row) {
                // A run grows downwards only if the row above ended with the same span and the
                // same top. Two rows of sea across the full width become one slab of 2048 by 32 m.
                auto match = std::find_if(open.begin(), open.end(), [&](const Run& o) {
                    return o.x0 == r.x0 && o.x1 == r.x1 && o.top == r.top && o.z1 == cz;
                });
                if (match != open.end()) {
                    match->z1 = cz + 1;
                    next.push_back(*match);
                    // Removing the match leaves in open just the runs this row didn't continue.
                    // Those are finished and move to runs after the row.
                    open.erase(match);
                } else {
                    next.push_back(r);
                }
            }
            runs.insert(runs.end(), open.begin(), open.end());
            open = next;
        }
        // Runs that reach the last row have no row after them to close them, so they are added
        // here.
        runs.insert(runs.end(), open.begin(), open.end());
        // Merging finishes slabs in a mixed order. Sorting by first row and then first column
        // gives the block numbers a fixed order.
        std::sort(runs.begin(), runs.end(),
                  [](const Run& a, const Run& b) { return std::tie(a.z0, a.x0) < std::tie(b.z0, b.x0); });
        json group{{"name", "NoCircle"}, {"children", json::array()}};
        for (size_t i = 0; i < runs.size(); ++i) {
            const Run& r = runs[i];
            double sx = (r.x1 - r.x0) * cell, sz = (r.z1 - r.z0) * cell;
            // A position is the centre of its box: half a span from the first cell, and half a
            // metre below the top because the slab is 1 m thick.
            json slab = Obj("Block" + std::to_string(i), kMin + r.x0 * cell + sx / 2, r.top - 0.5,
                            kMin + r.z0 * cell + sz / 2);
            slab["layer"] = kNoCircleLayer;
            slab["components"] = json::array({BoxCollider(sx, 1, sz)});
            group["children"].push_back(slab);
        }
        top.push_back(group);
    }

    // Settlements: two mesh colliders each, buildings with their doors and panes, hedges, props.
    json settlements{{"name", "Settlements"}, {"children", json::array()}};
    std::vector<std::string> buildingGroups;
    int buildingCount = 0, doorCount = 0, paneCount = 0;
    for (const Settlement& s : w.Settlements()) {
        MeshBuilder floors, walls;
        // Must equal the position of the settlement node, since the mesh vertices are stored
        // relative to it.
        Vec3 origin{s.x, s.padY, s.z};
        json node = Obj(s.name, s.x, s.padY, s.z);
        node["children"] = json::array();
        json buildings{{"name", "Buildings"}, {"children", json::array()}};
        for (size_t j = 0; j < s.buildings.size(); ++j) {
            const Building& b = s.buildings[j];
            std::vector<PaneOrDoor> openings;
            AddBuildingGeometry(b, s.padY, floors, walls, origin, openings);
            json bnode = Obj("Building" + std::to_string(j), b.x - s.x, b.floorY - s.padY, b.z - s.z);
            bnode["components"] =
                json::array({json{{"type", "LODGroup"}}, json{{"type", "BuildingLODControl"}}});
            bnode["children"] = json::array();
            int panes = 0;
            for (const PaneOrDoor& o : openings) {
                // Local to the building object (its origin: footprint centre at floor level).
                double lx = o.x - b.x, ly = o.y - b.floorY, lz = o.z - b.z;
                // Doors and panes are built facing along z, so an opening in a wall that runs
                // along z is turned by 90 degrees.
                double yaw = o.alongX ? 0 : 90;
                if (o.door) {
                    // The breakable door: leaf, faces, animator, sound and DoorController.
                    json door{{"template", "GameProps/Scenery/Door"},
                              {"name", "Door"},
                              {"position", P(lx, ly, lz)},
                              {"rotation", P(0, yaw, 0)}};
                    bnode["children"].push_back(door);
                    ++doorCount;
                } else {
                    json pane = Obj("Glass" + std::to_string(panes++), lx, ly, lz);
                    pane["rotation"] = P(0, yaw, 0);
                    pane["components"] =
                        json::array({BoxCollider(kWindowWidth - 0.02, kWindowTop - kWindowSill - 0.02, 0.03),
                                     json{{"type", "MeshRenderer"}, {"materials", json::array({"Glass"})}},
                                     json{{"type", "glassBreaker"},
                                          {"brokenGlass", "GameProps/Scenery/BrokenGlass"},
                                          {"breakSounds", json::array({"GlassBreak0", "GlassBreak1"})}}});
                    bnode["children"].push_back(pane);
                    ++paneCount;
                }
            }
            buildings["children"].push_back(bnode);
            ++buildingCount;
        }
        std::string floorsAsset = "island/" + s.name + "_Floors", wallsAsset = "island/" + s.name + "_Walls";
        // The meshes are written without being mentioned by extension in the tree: meshAsset holds
        // the same path minus .mesh.
        if (!emit(floorsAsset + ".mesh", floors.Encode())) return false;
        if (!emit(wallsAsset + ".mesh", walls.Encode())) return false;
        node["children"].push_back(
            json{{"name", "Floors"},
                 {"layer", kGroundLayer},
                 {"components", json::array({json{{"type", "MeshCollider"}, {"meshAsset", floorsAsset}}})}});
        node["children"].push_back(
            json{{"name", "Walls"},
                 {"tag", "Environment"},
                 {"components", json::array({json{{"type", "MeshCollider"}, {"meshAsset", wallsAsset}}})}});
        node["children"].push_back(buildings);
        buildingGroups.push_back("Settlements/" + s.name + "/Buildings");
        json hedges{{"name", "Hedges"}, {"children", json::array()}};
        for (size_t k = 0; k < s.hedges.size(); ++k) {
            const auto& h = s.hedges[k];
            json hedge = Obj("Hedge" + std::to_string(k), h[0] - s.x, h[4] / 2, h[1] - s.z);
            hedge["tag"] = "Environment";
            hedge["components"] =
                json::array({BoxCollider(h[2], h[4], h[3]),
                             json{{"type", "collidePhysics"},
                                  {"thisIsHedgeHigh", h[4] >= kHighHedge},
                                  {"HedgeHighpBrokPref", "GameProps/Scenery/HedgeBroken"}}});
            hedges["children"].push_back(hedge);
        }
        node["children"].push_back(hedges);
        json props{{"name", "Props"}, {"children", json::array()}};
        for (size_t k = 0; k < s.props.size(); ++k) {
            const auto& p = s.props[k];
            // Crates take the terrain height at their own spot, made relative to the pad, and are
            // raised by half their size because a box is placed by its centre.
            double gy = w.Ground(p[0], p[1]) - s.padY;
            json prop = Obj("Crate" + std::to_string(k), p[0] - s.x, gy + p[2] / 2, p[1] - s.z);
            prop["tag"] = "Environment";
            prop["components"] =
                json::array({BoxCollider(p[2], p[2], p[2]), json{{"type", "collidePhysics"}}});
            props["children"].push_back(prop);
        }
        node["children"].push_back(props);
        settlements["children"].push_back(node);
    }
    top.push_back(settlements);

    // Roads: each settlement to the nearest town (towns chained in order of angle).
    std::vector<std::array<double, 4>> roads;
    {
        std::vector<const Settlement*> towns;
        for (const Settlement& s : w.Settlements())
            if (s.town) towns.push_back(&s);
        // Sorting by angle around the origin makes the chain run round the island instead of
        // crossing it.
        std::sort(towns.begin(), towns.end(), [](const Settlement* a, const Settlement* b) {
            return std::atan2(a->z, a->x) < std::atan2(b->z, b->x);
        });
        for (size_t i = 0; i < towns.size(); ++i) {
            const Settlement* a = towns[i];
            // The modulo links the last town back to the first and closes the ring. With a single
            // town a and b are the same and no road is made.
            const Settlement* b = towns[(i + 1) % towns.size()];
            if (a != b) roads.push_back({a->x, a->z, b->x, b->z});
        }
        for (const Settlement& s : w.Settlements()) {
            if (s.town || towns.empty()) continue;
            const Settlement* best = towns[0];
            for (const Settlement* t : towns)
                if (std::hypot(t->x - s.x, t->z - s.z) < std::hypot(best->x - s.x, best->z - s.z)) best = t;
            roads.push_back({s.x, s.z, best->x, best->z});
        }
        json group{{"name", "Roads"}, {"children", json::array()}};
        for (size_t i = 0; i < roads.size(); ++i) {
            const auto& r = roads[i];
            double mx = (r[0] + r[2]) / 2, mz = (r[1] + r[3]) / 2;
            json road = Obj("Road" + std::to_string(i), mx, w.Ground(mx, mz), mz);
            // The angle is measured from +z towards +x, with dx as the first argument. A road with
            // dx = 300 and dz = 400 gets a yaw of 36.87 degrees and a length of 500 m.
            double yaw = std::atan2(r[2] - r[0], r[3] - r[1]) * 180 / M_PI;
            road["rotation"] = P(0, yaw < 0 ? yaw + 360 : yaw, 0);
            // The length goes into the z scale, the axis that the yaw turns along the road; 6 is
            // the width.
            road["scale"] = P(6, 1, std::hypot(r[2] - r[0], r[3] - r[1]));
            group["children"].push_back(road);
        }
        top.push_back(group);
    }

    // Marker groups.
    top.push_back(Group("DuQuanPos", w.circleCentres));
    top.push_back(Group("DownMovePos", w.onlineLandings));
    top.push_back(Group("DownMovePosOffline", w.offlineLandings));
    top.push_back(Group("BombPos", w.bombs));
    top.push_back(Group("ParadropPos", w.paradrops));
    top.push_back(Group("LootPos", w.loot));
    // top.back() is the group pushed just before, so each of these calls has to stay directly
    // after its push. The same goes for the vehicle groups.
    AddLootSpawners(top.back());
    top.push_back(Group("CarPos", w.cars));
    AddVehicleSpawners(top.back(), "CarPrefabs/Car0");
    top.push_back(Group("BikePos", w.bikes));
    AddVehicleSpawners(top.back(), "CarPrefabs/Bike0");
    top.push_back(Group("HorsePos", w.horses));
    AddVehicleSpawners(top.back(), "CarPrefabs/Horse0");
    top.push_back(Group("TankPos", w.tanks));
    {
        // The box reaches from 650 to 950 m in height, so the routes at 800 m pass through its
        // middle. AddCircleContent finds this object by its name and completes it.
        json drop = Obj("LandTrigger", kDropZoneCentre[0], kDropZoneCentre[1], kDropZoneCentre[2]);
        drop["components"] =
            json::array({BoxCollider(kDropZoneSize[0], kDropZoneSize[1], kDropZoneSize[2], true)});
        top.push_back(drop);
    }
    top.push_back(json{{"name", "EnemyCreatTrigger"}});
    {
        json registry{{"name", "AIPath"}, {"children", json::array({Group("Paths0", w.onlineWaypoints)})}};
        top.push_back(registry);
    }
    AddOpponentZones(top);
    {
        json zones{{"name", "SpawnZonesOffline"}, {"children", json::array()}};
        json paths{{"name", "ZonePathsOffline"}, {"children", json::array()}};
        json props{{"name", "ZonePropsOffline"}, {"children", json::array()}};
        for (size_t i = 0; i < w.circleCentres.size(); ++i) {
            const Marker& c = w.circleCentres[i];
            std::string id = std::to_string(i);
            // The zone's centre is 40 m above the circle centre and the box 120 m high, so it
            // covers 20 m below that ground to 100 m above it.
            json zone = Obj("Zone" + id, c.x, c.y + 40, c.z);
            zone["components"] = json::array({BoxCollider(kZoneSide, 120, kZoneSide, true)});
            zone["children"] = json::array();
            const auto& spawns = w.zoneSpawns[i];
            for (size_t k = 0; k < spawns.size(); ++k)
                zone["children"].push_back(Obj("SpawnPos" + std::to_string(k), spawns[k].x - c.x,
                                               spawns[k].y - (c.y + 40), spawns[k].z - c.z));
            zones["children"].push_back(zone);
            // Waypoints stay in world coordinates because their group sits at the origin. Spawn
            // points are children of the raised zone and are converted above.
            paths["children"].push_back(Group("Paths" + id, w.zonePaths[i]));
            props["children"].push_back(json{{"name", "Props" + id}, {"position", P(c.x, c.y, c.z)}});
        }
        top.push_back(zones);
        top.push_back(paths);
        top.push_back(props);
    }

    // Has to come after the groups are pushed, because it looks through the children that exist at
    // this point.
    AddCircleContent(top);
    AddOfflineZoneParts(top);

    // The world summary component: it counts what loaded and bakes the navigation mesh.
    island["components"] =
        json::array({json{{"type", "IslandWorld"},
                          {"buildingGroups", buildingGroups},
                          {"lootPoints", "LootPos"},
                          {"waypointGroups", json::array({"AIPath/Paths0", "ZonePathsOffline"})},
                          {"zones", "SpawnZonesOffline"}}});

    {
        std::ostringstream out;
        out << "{\"object\": ";
        WriteTree(out, island, 0);
        out << "}\n";
        if (!emit("templates/Island/Island.json", out.str())) return false;
    }

    // The picture.
    {
        IslandPicture pic(options_.picturePixels, kMin, kMin, kExtent);
        for (int py = 0; py < pic.Size(); ++py)
            for (int px = 0; px < pic.Size(); ++px) {
                double x = kMin + (px + 0.5) * kExtent / pic.Size();
                // Picture rows count downwards while z grows upwards, so row 0 is the +z edge. The
                // half pixel samples centres: at 1024 pixels the top left one is x = -1023, z =
                // 1023.
                double z = kMin + (pic.Size() - py - 0.5) * kExtent / pic.Size();
                double h = w.Ground(x, z);
                Rgb c;
                // The limits rise step by step, so their order matters. 1.2 m is the top of the
                // beach in NaturalLand, which makes the sand colour follow the coast.
                if (h < -5)
                    c = {24, 60, 120};
                else if (h < kSeaLevel)
                    c = {70, 130, 190};
                else if (h < 1.2)
                    c = {220, 205, 150};
                else {
                    // Height bands every 5 m, green to brown.
                    double band = std::floor(h / 5) * 5;
                    // Full brown is reached at 60 m. A height of 23 m falls in the 20 m band, t is
                    // 0.33 and the colour (103, 133, 66).
                    double t = std::clamp(band / 60, 0.0, 1.0);
                    c = {static_cast<uint8_t>(70 + 100 * t), static_cast<uint8_t>(150 - 50 * t),
                         static_cast<uint8_t>(60 + 20 * t)};
                }
                pic.Set(px, py, c);
            }
        // Roads are drawn before buildings and markers, so that those stay visible where they
        // overlap.
        for (const auto& r : roads) pic.Line(r[0], r[1], r[2], r[3], 3, {150, 120, 80});
        for (const Settlement& s : w.Settlements()) {
            for (const Building& b : s.buildings)
                pic.Rect(b.x - b.w / 2, b.z - b.d / 2, b.x + b.w / 2, b.z + b.d / 2, {60, 60, 60}, true);
            for (const auto& h : s.hedges)
                pic.Rect(h[0] - h[2] / 2, h[1] - h[3] / 2, h[0] + h[2] / 2, h[1] + h[3] / 2, {20, 90, 20},
                         true);
        }
        for (const Marker& c : w.circleCentres)
            pic.Rect(c.x - kZoneSide / 2, c.z - kZoneSide / 2, c.x + kZoneSide / 2, c.z + kZoneSide / 2,
                     {230, 200, 40}, false);
        for (const Marker& m : w.onlineWaypoints) pic.Dot(m.x, m.z, 1, {60, 220, 230});
        for (const auto& zp : w.zonePaths)
            for (const Marker& m : zp) pic.Dot(m.x, m.z, 1, {40, 160, 230});
        for (const Marker& m : w.loot) pic.Dot(m.x, m.z, 1, {250, 140, 30});
        for (const Marker& m : w.onlineLandings) pic.Dot(m.x, m.z, 2, {255, 255, 255});
        for (const auto* list : {&w.cars, &w.bikes, &w.horses, &w.tanks})
            for (const Marker& m : *list) pic.Dot(m.x, m.z, 2, {220, 40, 220});
        for (const Marker& m : w.bombs) pic.Dot(m.x, m.z, 2, {90, 0, 0});
        for (const Marker& c : w.circleCentres) pic.Dot(c.x, c.z, 4, {230, 30, 30});
        // Route ends lie 3000 m out while the picture covers 1024 m to each side, so Line receives
        // coordinates far beyond the edges.
        for (const auto& route : kRoutes)
            pic.Line(route[0][0], route[0][2], route[1][0], route[1][2], 1, {255, 255, 255});
        std::string why;
        std::string png = pic.EncodePng(&why);
        // An empty result is how a failed encoding shows; why then carries the reason.
        if (png.empty()) {
            if (error) *error = "picture: " + why;
            return false;
        }
        if (!emit("island/Island.png", png)) return false;
    }

    // The match scenes: place the island, keep the plane routes, point the controller at the
    // island's groups.
    if (options_.patchScenes) {
        for (const std::string& sceneName : {std::string("MainScene"), std::string("MainScene_Offline")}) {
            bool online = sceneName == "MainScene";
            std::string rel = "scenes/" + sceneName + ".json";
            std::string text;
            if (!ReadBytes(root / rel, text)) {
                if (error)
                    *error = "cannot read " + (root / rel).string() + " (the scene to place the island in)";
                return false;
            }
            // With exceptions switched off, broken JSON comes back as a discarded value, which the
            // next test turns into an ordinary error.
            json scene = json::parse(text, nullptr, false);
            if (scene.is_discarded() || !scene.contains("objects") || !scene["objects"].is_array()) {
                if (error) *error = rel + ": not a scene";
                return false;
            }
            json objects = json::array();
            json routes{{"name", "PlaneRoute"}, {"children", json::array()}};
            // Side 0 holds the western starts and side 1 the eastern ends, so Left and Right with
            // the same number form one route.
            for (int side = 0; side < 2; ++side)
                for (int i = 0; i < 3; ++i)
                    routes["children"].push_back(Obj((side == 0 ? "Left" : "Right") + std::to_string(i),
                                                     kRoutes[i][side][0], kRoutes[i][side][1],
                                                     kRoutes[i][side][2]));
            bool placed = false;
            for (json& o : scene["objects"]) {
                // Objects placed from a template may have no name of their own, so the template
                // path stands in. The island entry added below is recognised this way.
                std::string name = o.value("name", o.value("template", std::string()));
                // Drops the island and the circle group already in the scene. Running the tool
                // again therefore replaces the island instead of adding a second one.
                if (name == "DuQuanPos" || name == "Island/Island" || name == "Island") continue;
                if (name == "PlaneRoute") {
                    // Takes the place of the existing route object, with the island directly after
                    // it, so the other objects keep their order.
                    objects.push_back(routes);
                    objects.push_back(json{{"template", "Island/Island"}});
                    placed = true;
                    continue;
                }
                if (name == "MapCamera") o["position"] = P(0, 2727, 0);
                if (o.contains("components"))
                    for (json& c : o["components"]) {
                        std::string type = c.value("type", std::string());
                        // Only these two component types receive the lists; other components pass
                        // through unchanged.
                        if (type != "SrealControlSyem" && type != "SingledModeContraled") continue;
                        c["leftWayPoints"] =
                            json::array({"PlaneRoute/Left0", "PlaneRoute/Left1", "PlaneRoute/Left2"});
                        c["rightWayPoints"] =
                            json::array({"PlaneRoute/Right0", "PlaneRoute/Right1", "PlaneRoute/Right2"});
                        c["seaLevel"] = "Island/SeaLevel";
                        // The lists are as long as the groups in this run, so no path points at a
                        // marker that Scatter couldn't place.
                        c["duQuanPos"] = PathList("Island/DuQuanPos", w.circleCentres.size());
                        c["downMovePos"] =
                            online ? PathList("Island/DownMovePos", w.onlineLandings.size())
                                   : PathList("Island/DownMovePosOffline", w.offlineLandings.size());
                        c["bombPos"] = PathList("Island/BombPos", w.bombs.size());
                        c["paradropPos"] = PathList("Island/ParadropPos", w.paradrops.size());
                    }
                objects.push_back(o);
            }
            if (!placed) {
                // Without a route object in the scene both go to the front. The routes are
                // inserted second and so end up before the island, the same order as above.
                objects.insert(objects.begin(), json{{"template", "Island/Island"}});
                objects.insert(objects.begin(), routes);
            }
            // Assigned only after the loop, which was still walking the old list. The two patches
            // that follow work on the new one and must run before the text is written.
            scene["objects"] = objects;
            PatchLootScene(scene);
            PatchOpponentScene(scene, online);
            if (!emit(rel, SceneText(scene))) return false;
        }
    }

    std::ostringstream summary;
    summary << "island: " << w.Settlements().size() << " settlements, " << buildingCount << " buildings, "
            << doorCount << " doors, " << paneCount << " panes, " << w.loot.size() << " loot points, "
            << w.circleCentres.size() << " circle centres, " << w.onlineWaypoints.size()
            << " online waypoints, " << w.Lakes().size() << " lakes";
    // Set only when the whole run succeeds; the early returns leave summary_ as it was.
    summary_ = summary.str();
    return true;
}

}  // namespace tools
