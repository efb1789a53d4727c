#pragma once
// The match's picture (`battle --map FILE.png`): the island's top-down picture with what the
// run's trace says happened on it, so that a person sees at a glance how the match went.
//
// Everything drawn comes from the trace lines the host writes (OnTraceLine is fed the same
// lines, from every client), never from the game's objects, so the picture and the trace agree.
// What is read, and how it is drawn (north, +z, up; +x to the right):
//   circle         {safePos, safeRadius}: each distinct safe area is a wave; rings, pale yellow
//                  for the first wave to deep red for the last
//   plane_create   {left, right}: the plane's line, light blue
//   jump           {pos}: a small light-blue ring where a player left the plane (the offline
//                  plane's route is not traced, so its jump point stands for it)
//   character_spawn {view, local, scene}: a client's own character in a match scene starts a
//                  human's path; character_pose {view, pos, state} of that view on that client
//                  extends it (thin while in the air, thick on the ground), one colour per human
//   death          {view, local}: the human's death, at its last traced pose, as a cross whose
//                  colour tells the cause: killer "posion" the circle (violet), another killer
//                  name a shot (red), a blast_hit on that client within 1.5 s before it a bomb
//                  (orange), anything else (sea, fall, vehicle) black
//   airdrop_land   {pos} (online) and airdrop {mode "offline", point}: a filled blue square
//   bomb_zone      {phase "announce", point}: a crimson square outline of the ground the
//                  bombs fall on (within kBombZoneHalfSide of the point along x and z);
//                  bomb {pos}: a crimson dot per bomb
//   match_end      {winner true} on a client: a gold disc with a black rim at that client's
//                  human's last pose (a bot's win has no traced position and draws nothing)
// Deaths of bots and offline enemies carry no position in the trace and are not drawn.
// Duplicates across clients (the same circle, bomb or crate seen by every client) are drawn
// once.
//
// The map square is the island generator's: the picture covers x and z from kMin to
// kMin + kExtent, whatever its size in pixels. The background is the island's picture, greyed
// and dimmed so that its own marks do not read as the match's; when it cannot be read the map is drawn on
// plain grey (the caller reports why).
// The trace is read with one search per line for its kind; only the kinds above are parsed.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/PngCodec.h"

namespace battle {

class MatchMap {
  public:
    static constexpr double kMin = -1024.0;             // metres, x and z of the map's corner
    static constexpr double kExtent = 2048.0;           // metres, the map's side
    static constexpr double kBombZoneHalfSide = 200.0;  // metres
    static constexpr int kDefaultPixels = 1024;

    struct Rgb {
        unsigned char r = 0, g = 0, b = 0;
        bool operator==(const Rgb&) const = default;
    };
    // The marks' colours (tests read them back).
    static constexpr Rgb kPlane{120, 200, 255};
    static constexpr Rgb kAirdrop{30, 60, 230};
    static constexpr Rgb kBomb{190, 0, 40};
    static constexpr Rgb kWinner{255, 200, 0};
    static constexpr Rgb kDeathShot{230, 0, 0};
    static constexpr Rgb kDeathCircle{160, 40, 220};
    static constexpr Rgb kDeathBomb{255, 120, 0};
    static constexpr Rgb kDeathOther{0, 0, 0};
    static Rgb PathColour(size_t human);
    static Rgb WaveColour(size_t wave, size_t waves);

    enum class Cause { Shot, Circle, Bomb, Other };

    // Reads the island picture from `path`; false with `error` set when it cannot be read or is
    // no picture (the map then draws on grey).
    bool LoadBackground(const std::string& path, std::string* error);
    void SetBackground(engine::Picture picture);

    // One trace line of client `client` (the host's index).
    void OnTraceLine(size_t client, std::string_view line);

    // The finished picture (RGB).
    engine::Picture Draw() const;
    // Draws and writes FILE; false with `error` set when it cannot be written.
    bool Write(const std::string& path, std::string* error) const;

    // Pixel of the world point (x, z) in a picture of `width` x `height`; may fall outside.
    static void ToPixel(double x, double z, int width, int height, int* px, int* py);

    // What was gathered, for the checks.
    struct Point {
        double x = 0, z = 0;
    };
    struct Human {
        size_t client = 0;
        long long view = 0;
        struct Step {
            Point at;
            bool air = false;
        };
        std::vector<Step> path;
        bool won = false;
    };
    struct Death {
        Point at;
        Cause cause = Cause::Other;
    };
    const std::vector<Human>& Humans() const { return humans_; }
    const std::vector<Death>& Deaths() const { return deaths_; }

  private:
    struct Circle {
        Point centre;
        double radius = 0;
    };
    Human* HumanOf(size_t client, long long view);
    Human* LatestHumanOf(size_t client);
    static bool AddUnique(std::vector<Point>& points, Point p);

    std::optional<engine::Picture> background_;
    std::vector<Circle> waves_;
    std::vector<std::pair<Point, Point>> planes_;
    std::vector<Point> jumps_, airdrops_, bombZones_, bombs_;
    std::vector<Human> humans_;
    std::vector<Death> deaths_;
    std::vector<Point> winners_;
    std::vector<double> lastBlastHit_;  // per client, simulated time of its last blast_hit
};

}  // namespace battle
