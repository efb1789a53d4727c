/*
 * Collects a match's events from the clients' trace lines and draws them as one map picture.
 * OnTraceLine sorts each line into lists of marks and into one path per local character; Draw
 * paints these over a dimmed background through Canvas, which turns metres into pixels with
 * ToPixel, and Write saves the result as a PNG. The mark lists are shared by the clients, so an
 * event that several of them trace becomes one mark. Each client's lines must arrive in order,
 * because poses need an earlier spawn and deaths look back at the last pose and blast.
 */
#include "apps/battle/report/MatchMap.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

namespace battle {

namespace {

using Rgb = MatchMap::Rgb;
using Point = MatchMap::Point;

constexpr int kMaxBackgroundSide = 4096;
constexpr double kSamePlace = 1.0;         // metres: marks closer than this are one
constexpr double kBombDeathWindow = 1.5;   // seconds from a blast_hit to the death it caused
constexpr size_t kMaxPathSteps = 1 << 16;  // per human: a pose a second covers 18 hours
constexpr size_t kMaxMarks = 4096;         // per kind of mark

// A point [x, y, z] of the trace as (x, z); nullopt unless three finite numbers.
std::optional<Point> PointOf(const nlohmann::json& v) {
    // A key missing from the event arrives here as a null value, which is not an array, so the
    // mark is simply left out.
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[2].is_number()) return std::nullopt;
    double x = v[0].get<double>(), z = v[2].get<double>();
    if (!std::isfinite(x) || !std::isfinite(z)) return std::nullopt;
    return Point{x, z};
}

// The test is a square, not a circle: points 0.9 apart on both axes are the same place, points
// exactly 1.0 apart on one axis are not.
bool Near(Point a, Point b) {
    return std::abs(a.x - b.x) < kSamePlace && std::abs(a.z - b.z) < kSamePlace;
}

// The event's kind, found without parsing the line.
std::string_view KindOf(std::string_view line) {
    constexpr std::string_view key = "\"kind\":\"";
    size_t at = line.find(key);
    if (at == std::string_view::npos) return {};
    at += key.size();
    size_t end = line.find('"', at);
    return end == std::string_view::npos ? std::string_view{} : line.substr(at, end - at);
}

// Keeps characters that spawn in other scenes, such as the lobby, from starting a path.
bool IsMatchScene(const std::string& scene) {
    return scene == "MainScene" || scene == "MainScene_Offline";
}

// A raster over an RGB picture, in world coordinates.
class Canvas {
  public:
    // The canvas keeps a reference, so the picture must outlive it, and the pixels must be three
    // bytes each.
    explicit Canvas(engine::Picture& p) : p_(p) {}
    void Set(int px, int py, Rgb c) {
        // All drawing ends up here, so shapes may run over the picture's edge and are simply cut
        // off.
        if (px < 0 || py < 0 || px >= p_.width || py >= p_.height) return;
        uint8_t* at = &p_.pixels[(static_cast<size_t>(py) * p_.width + px) * 3];
        at[0] = c.r;
        at[1] = c.g;
        at[2] = c.b;
    }
    void Pixel(Point w, int* px, int* py) const { MatchMap::ToPixel(w.x, w.z, p_.width, p_.height, px, py); }
    void Disc(int cx, int cy, int radius, Rgb c) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (dx * dx + dy * dy <= radius * radius + radius) Set(cx + dx, cy + dy, c);
    }
    void Disc(Point w, int radius, Rgb c) {
        int x, y;
        Pixel(w, &x, &y);
        Disc(x, y, radius, c);
    }
    void Line(Point a, Point b, int width, Rgb c) {
        int ax, ay, bx, by;
        Pixel(a, &ax, &ay);
        Pixel(b, &bx, &by);
        // One step per pixel along the longer axis leaves no gaps. The minimum of 1 prevents a
        // division by zero when both ends fall on the same pixel.
        int steps = std::max({1, std::abs(bx - ax), std::abs(by - ay)});
        // On a 1000x1000 picture the limit is 8000 steps. It also bounds the work for ends that
        // ToPixel holds at a million pixels.
        if (steps > 4 * (p_.width + p_.height)) return;  // far off the picture: nothing to see
        for (int i = 0; i <= steps; ++i) {
            double t = static_cast<double>(i) / steps;
            int x = static_cast<int>(std::lround(ax + (bx - ax) * t));
            int y = static_cast<int>(std::lround(ay + (by - ay) * t));
            if (width <= 1)
                Set(x, y, c);
            else
                Disc(x, y, width / 2, c);
        }
    }
    // A ring of `radius` metres.
    void Ring(Point centre, double radius, int width, Rgb c) {
        // The radius is scaled by the picture's width and serves only to choose the number of
        // steps; the points themselves are computed in metres.
        double pixels = radius / MatchMap::kExtent * p_.width;
        // A circle is about 6.3 radii round, so 8 points per pixel of radius lie less than a pixel
        // apart. The lower bound keeps tiny rings closed.
        int steps = std::clamp(static_cast<int>(pixels * 8), 16, 1 << 14);
        for (int i = 0; i < steps; ++i) {
            double a = 2 * M_PI * i / steps;
            Disc(Point{centre.x + radius * std::cos(a), centre.z + radius * std::sin(a)}, width / 2, c);
        }
    }
    // Here half is in metres, so the outline scales with the picture; FilledSquare and Cross take
    // pixels and look the same at any size.
    void SquareOutline(Point centre, double half, Rgb c) {
        Point a{centre.x - half, centre.z - half}, b{centre.x + half, centre.z - half};
        Point d{centre.x - half, centre.z + half}, e{centre.x + half, centre.z + half};
        Line(a, b, 2, c);
        Line(b, e, 2, c);
        Line(e, d, 2, c);
        Line(d, a, 2, c);
    }
    void FilledSquare(Point centre, int half, Rgb c) {
        int x, y;
        Pixel(centre, &x, &y);
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx) Set(x + dx, y + dy, c);
    }
    void Cross(Point at, int half, Rgb c) {
        int x, y;
        Pixel(at, &x, &y);
        for (int i = -half; i <= half; ++i)
            for (int w = 0; w < 2; ++w) {
                Set(x + i + w, y + i, c);
                Set(x + i + w, y - i, c);
            }
    }

  private:
    engine::Picture& p_;
};

}  // namespace

// There are eight colours, so the ninth path (index 8) has the first one again.
Rgb MatchMap::PathColour(size_t human) {
    static constexpr Rgb kColours[] = {{0, 255, 255},   {255, 0, 255},   {0, 255, 0},     {255, 255, 255},
                                       {255, 150, 200}, {150, 255, 150}, {200, 150, 255}, {255, 255, 0}};
    return kColours[human % std::size(kColours)];
}

Rgb MatchMap::WaveColour(size_t wave, size_t waves) {
    // The first wave is pale yellow and the last dark red. With three waves the middle one has t =
    // 0.5 and becomes (228, 120, 75). A single wave counts as the last, which also avoids dividing
    // by zero.
    double t = waves > 1 ? static_cast<double>(wave) / static_cast<double>(waves - 1) : 1.0;
    auto mix = [t](int a, int b) { return static_cast<unsigned char>(std::lround(a + (b - a) * t)); };
    return {mix(255, 200), mix(240, 0), mix(150, 0)};
}

// Rows count from the top while z grows upwards, so z is flipped: z = kMin lands in the bottom
// row, height - 1, and z = kMin + kExtent in row -1, just off the picture.
void MatchMap::ToPixel(double x, double z, int width, int height, int* px, int* py) {
    // Points far off the map are held a little outside it, so the casts stay in range.
    auto cell = [](double v, int side) {
        return static_cast<int>(std::clamp(std::floor((v - kMin) / kExtent * side), -1e6, 1e6));
    };
    *px = cell(x, width);
    *py = height - 1 - cell(z, height);
}

// On failure the background stays as it was and error, which must not be null, holds the reason.
bool MatchMap::LoadBackground(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read the island picture " + path;
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string why;
    auto picture = engine::DecodePng(bytes.str(), kMaxBackgroundSide, &why);
    if (!picture) {
        *error = "the island picture " + path + " is no usable picture: " + why;
        return false;
    }
    SetBackground(std::move(*picture));
    return true;
}

void MatchMap::SetBackground(engine::Picture picture) {
    // Drawing works on RGB; an alpha channel is dropped.
    if (picture.channels == 4) {
        std::vector<uint8_t> rgb;
        rgb.reserve(picture.pixels.size() / 4 * 3);
        // Copies whole pixels only, so (10, 20, 30, 255) becomes (10, 20, 30). Draw and Canvas
        // step through the buffer three bytes at a time and would read shifted colours if alpha
        // stayed in.
        for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4)
            rgb.insert(rgb.end(), {picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]});
        picture.pixels = std::move(rgb);
        picture.channels = 3;
    }
    background_ = std::move(picture);
}

MatchMap::Human* MatchMap::HumanOf(size_t client, long long view) {
    // The latest spawn of that view on that client: a later match scene starts a new path.
    for (auto it = humans_.rbegin(); it != humans_.rend(); ++it)
        if (it->client == client && it->view == view) return &*it;
    return nullptr;
}

// Serves match_end, which looks up its character by client alone and not by a view.
MatchMap::Human* MatchMap::LatestHumanOf(size_t client) {
    for (auto it = humans_.rbegin(); it != humans_.rend(); ++it)
        if (it->client == client) return &*it;
    return nullptr;
}

// The first of several close points is the one kept. Callers can ignore the result, since false
// only means that the mark is already there or the list is full.
bool MatchMap::AddUnique(std::vector<Point>& points, Point p) {
    if (points.size() >= kMaxMarks) return false;
    for (const Point& q : points)
        if (Near(p, q)) return false;
    points.push_back(p);
    return true;
}

void MatchMap::OnTraceLine(size_t client, std::string_view line) {
    const std::string_view kind = KindOf(line);
    static constexpr std::string_view kRead[] = {
        "circle",  "plane_create", "jump", "character_spawn", "character_pose", "death", "airdrop_land",
        "airdrop", "bomb_zone",    "bomb", "blast_hit",       "match_end"};
    // Checked before parsing, so the many lines of other kinds cost only a text search.
    if (std::find(std::begin(kRead), std::end(kRead), kind) == std::end(kRead)) return;
    // With exceptions turned off, a broken line gives a discarded value, which is not an object
    // and is dropped by the next check.
    const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_object()) return;
    const double t = e.value("t", 0.0);
    // The far-past start value means that no death counts as a bomb's before the client has traced
    // a hit. Growing the list here makes the indexing by client in the branches below valid.
    if (client >= lastBlastHit_.size()) lastBlastHit_.resize(client + 1, -1e9);

    if (kind == "circle") {
        auto centre = PointOf(e.value("safePos", nlohmann::json()));
        const nlohmann::json& r = e.value("safeRadius", nlohmann::json());
        if (!centre || !r.is_number()) return;
        double radius = r.get<double>();
        if (!std::isfinite(radius) || radius <= 0 || waves_.size() >= kMaxMarks) return;
        for (const Circle& c : waves_)
            if (Near(c.centre, *centre) && std::abs(c.radius - radius) < kSamePlace) return;
        waves_.push_back({*centre, radius});
    } else if (kind == "plane_create") {
        auto a = PointOf(e.value("left", nlohmann::json()));
        auto b = PointOf(e.value("right", nlohmann::json()));
        if (!a || !b || planes_.size() >= kMaxMarks) return;
        for (const auto& [p, q] : planes_)
            if (Near(p, *a) && Near(q, *b)) return;
        planes_.emplace_back(*a, *b);
    } else if (kind == "jump") {
        if (auto p = PointOf(e.value("pos", nlohmann::json()))) AddUnique(jumps_, *p);
    } else if (kind == "character_spawn") {
        // Only the client's own character gets a path. Poses of views without such a spawn find no
        // human below and are dropped.
        if (!e.value("local", false) || !IsMatchScene(e.value("scene", std::string()))) return;
        if (humans_.size() >= kMaxMarks) return;
        Human h;
        h.client = client;
        h.view = e.value("view", 0LL);
        humans_.push_back(std::move(h));
    } else if (kind == "character_pose") {
        Human* h = HumanOf(client, e.value("view", 0LL));
        auto p = PointOf(e.value("pos", nlohmann::json()));
        if (!h || !p || h->path.size() >= kMaxPathSteps) return;
        const std::string state = e.value("state", std::string());
        // A first pose is kept even when dead, so that a death has a place to be drawn at.
        if (state == "dead" && !h->path.empty()) return;  // the body stays where it fell
        h->path.push_back({*p, state == "drop" || state == "glide"});
    } else if (kind == "death") {
        if (!e.value("local", false)) return;
        Human* h = HumanOf(client, e.value("view", 0LL));
        // The mark goes to the last traced pose, so a death without any pose cannot be placed.
        if (!h || h->path.empty() || deaths_.size() >= kMaxMarks) return;
        const std::string killer = e.value("killer", std::string());
        Cause cause = Cause::Other;
        // The spelling is the one compared with the trace, and correcting it here alone would lose
        // the circle deaths. The order counts too: the circle comes before the bomb, and the bomb
        // before a named killer. With a blast at t = 100, a death at 101.2 is a bomb's, while one
        // at 102 goes by the killer's name.
        if (killer == "posion")
            cause = Cause::Circle;
        else if (t - lastBlastHit_[client] <= kBombDeathWindow)
            cause = Cause::Bomb;
        else if (!killer.empty() && killer != "Other" && killer != "Winner")
            cause = Cause::Shot;
        deaths_.push_back({h->path.back().at, cause});
    } else if (kind == "airdrop_land") {
        if (auto p = PointOf(e.value("pos", nlohmann::json()))) AddUnique(airdrops_, *p);
    } else if (kind == "airdrop") {
        // Offline crates: the point they come down on.
        if (e.value("mode", std::string()) != "offline") return;
        if (auto p = PointOf(e.value("point", nlohmann::json()))) AddUnique(airdrops_, *p);
    } else if (kind == "bomb_zone") {
        // The event has several phases; taking one of them reads each zone once.
        if (e.value("phase", std::string()) != "announce") return;
        if (auto p = PointOf(e.value("point", nlohmann::json()))) AddUnique(bombZones_, *p);
    } else if (kind == "bomb") {
        if (auto p = PointOf(e.value("pos", nlohmann::json()))) AddUnique(bombs_, *p);
    } else if (kind == "blast_hit") {
        if (e.value("victimType", std::string()) == "character") lastBlastHit_[client] = t;
    } else if (kind == "match_end") {
        if (!e.value("winner", false)) return;
        Human* h = LatestHumanOf(client);
        if (!h || h->path.empty()) return;
        h->won = true;
        AddUnique(winners_, h->path.back().at);
    }
}

// Works on a copy of the background, so drawing does not alter the collected data and can be
// repeated.
engine::Picture MatchMap::Draw() const {
    engine::Picture p;
    if (background_ && background_->width > 0 && background_->height > 0) {
        p = *background_;
    } else {
        p.width = p.height = kDefaultPixels;
        p.channels = 3;
        p.pixels.assign(static_cast<size_t>(p.width) * p.height * 3, 96);
    }
    // The island's own marks are dimmed so that the match's stand out.
    for (size_t i = 0; i + 2 < p.pixels.size(); i += 3) {
        uint8_t* c = &p.pixels[i];
        const int grey = (c[0] * 3 + c[1] * 6 + c[2]) / 10;
        // Each channel moves two thirds of the way to grey, is halved and raised by 24. White
        // becomes 151, black 24 and the plain grey of 96 becomes 72, which leaves the brighter
        // range to the marks.
        for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>(24 + (grey * 2 + c[k]) / 3 * 5 / 10);
    }
    Canvas canvas(p);
    // Lower marks first: zones and waves under paths, deaths and the winner on top.
    for (const Point& z : bombZones_) canvas.SquareOutline(z, kBombZoneHalfSide, kBomb);
    for (size_t i = 0; i < waves_.size(); ++i)
        canvas.Ring(waves_[i].centre, waves_[i].radius, 2, WaveColour(i, waves_.size()));
    for (const auto& [a, b] : planes_) canvas.Line(a, b, 3, kPlane);
    for (const Point& j : jumps_) canvas.Ring(j, 8, 2, kPlane);
    for (const Point& b : bombs_) canvas.Disc(b, 2, kBomb);
    for (const Point& a : airdrops_) canvas.FilledSquare(a, 4, kAirdrop);
    for (size_t i = 0; i < humans_.size(); ++i) {
        const auto& path = humans_[i].path;
        const Rgb c = PathColour(i);
        for (size_t s = 1; s < path.size(); ++s)
            canvas.Line(path[s - 1].at, path[s].at, path[s].air ? 1 : 3, c);
        // A single pose has no segment to draw and would otherwise leave no trace.
        if (path.size() == 1) canvas.Disc(path[0].at, 1, c);
    }
    for (const Death& d : deaths_) {
        const Rgb c = d.cause == Cause::Shot     ? kDeathShot
                      : d.cause == Cause::Circle ? kDeathCircle
                      : d.cause == Cause::Bomb   ? kDeathBomb
                                                 : kDeathOther;
        canvas.Cross(d.at, 5, c);
    }
    for (const Point& w : winners_) {
        // The larger disc underneath leaves a rim two pixels wide around the winner's mark.
        canvas.Disc(w, 7, kDeathOther);
        canvas.Disc(w, 5, kWinner);
    }
    return p;
}

bool MatchMap::Write(const std::string& path, std::string* error) const {
    std::string why;
    const std::string bytes = engine::EncodePng(Draw(), &why);
    // An empty result is how the encoder's failure is recognised here.
    if (bytes.empty()) {
        *error = "cannot encode the match map: " + why;
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so a write that fails only then, as on a full
    // disk, is reported too.
    out.close();
    if (!out) {
        *error = "cannot write the match map " + path;
        return false;
    }
    return true;
}

}  // namespace battle
