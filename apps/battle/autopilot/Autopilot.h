#pragma once
// The autopilot: plays one local player's match through the input layer, as a player's thumbs
// would, so that `battle` can play whole matches with nobody at the controls.
//
// What it touches: the joystick axes ("Horizontal", "Vertical", "GliderHorizontal"), the look
// axes ("TouchHorizontal", "TouchVertical") and the joystick buttons ("Fire", "Jump", "Pick",
// "Medical", "Reload", "Action", "Weapon01", "Weapon02"), all through its own input source on
// the client's InputSystem, plus a tap on the HUD's leave button in the plane. Nothing else:
// every shot, pick-up and boarding goes through the same input paths and sender checks as a
// player's.
//
// What it reads: only what a player sees on the screen or knows of the island. Its own
// character's state as the HUD shows it (health, vest and helmet, medical kits, the weapon in
// hand and its rounds, whether the pick-up, drive and leave buttons are up, the poison tint,
// the hit arrows), its own camera's angles, the circle and the next safe area as the minimap
// draws them, the loot and vehicle spots of the island as its map shows them (taken once per
// match from the spawners), the island's walkable ground (paths planned on the navigation
// mesh: a player knows the map's geography), and the positions of opponents it can see: an
// opponent counts only when it is within kSightRange and a line from the camera to its chest
// reaches it. Opponents come from the match controller's own lists (offline enemies, online
// combatants), read for their positions only, never for their health, targets or intentions.
//
// How it plays, per match:
//   - plane: once the leave button shows (the drop zone), it waits a drawn 1-10 s and taps it;
//   - drop: it picks one of the 16 loot spots nearest below as its landing spot (so a room's
//     players spread out; beside the building when a roof is above the spot) and steers there
//     (camera yaw toward it, stick forward; on a glider the glider's stick);
//   - walking: every goal is walked along the corners of a path planned on the navigation mesh
//     (NavSystem::PathCorners), planned again every kReplanSeconds or when the goal moves; when
//     it still does not move for 2 s (a door, a prop, another body) it jumps, walks off in a
//     drawn direction for a moment and plans again, and gives up a spot that blocks it three
//     times;
//   - looting: it walks to the nearest loot spot it has not visited, stays a moment, and presses
//     "Pick" while the pick-up button shows an item that adds to what it carries (an empty slot,
//     rounds for a carried weapon, a better vest or helmet, kits, boxes, a scope only for a scope
//     rifle without one or over a weaker one; never a swap, whose dropped item would come
//     straight back); it draws a firearm once it carries one, changes to the other one when the
//     drawn one is out of rounds, reloads an empty magazine and tops up a low or part-used one
//     once nothing has been in sight for a few seconds; it heals below kHealBelow health (10
//     more in a fight: a kit restores full health at once);
//   - the circle: once the circle shows, and it carries a firearm, some armour and a kit, or
//     kLootFreely seconds after landing, or the circle's edge is within kCircleNear, it keeps to
//     the part of the next safe area inside the current circle (the safe area may lie partly
//     outside it; then the point of the circle 0.7 of its radius toward the safe area): it walks
//     there when outside, loots only the spots inside it, and waits at drawn points near its
//     middle, moving on every 15 s; in the poison it heads for the circle's centre at once;
//   - fighting: it turns the camera to the nearest visible opponent's chest (the body's capsule
//     encloses the head, so a head shot is not aimed for) with an aiming error drawn per target
//     that shrinks over 2 s while it keeps the target, and holds "Fire" once the camera is
//     within about a body's width of that point at the target's distance; with nothing but the
//     melee weapon it closes in on what is within 6 m and otherwise goes on looting; hurt below
//     kRetreatBelow with no kit left, with kOutnumbered opponents in sight within kCrowdRange, or
//     reloading with one within kCrowdRange, it backs off for 5 s toward a point drawn away from
//     the nearest one, still firing (offline, enemies lose a player out of their sight, and a
//     spawn zone's enemies leave with the player); hit by someone it cannot see, it turns for a
//     second toward the side the HUD's hit arrow shows and looks again;
//   - vehicles: in a third of matches (drawn at the match start) it walks to a vehicle spot within
//     kVehicleDetour once, taps "Action" when the drive button shows, drives toward its goal by
//     the camera's yaw and leaves the vehicle near the goal, when an opponent is in sight, after
//     kRideSeconds, or when the vehicle climbs 30 m above where it was boarded; to leave it lets
//     go of the stick and taps "Action" until the vehicle is slow enough to get off.
//
// Determinism: its own generator, seeded by the host from the run's seed and the client, so
// it never draws from the game's random stream; the same seed plays the same match.
//
// Cost per frame: a few field reads; the opponent scan runs every kScanFrames frames and casts
// one line for opponents within kCrowdRange and for those nearer than the nearest seen so far
// within kSightRange; a path search at most once a second or on a new goal, into a fixed corner
// array; loot and vehicle spots are copied once per match; no lookups by name and no allocation
// in the frame (the input source's axis and button entries are made once).
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Object.h"

namespace engine {
class Context;
class GameObject;
class NavSystem;
}  // namespace engine

namespace game {
class CharacterControl;
class GameOnThePadPanel;
class MatchControllerBase;
class MouseOrbitImproved;
class WeaponData;
}  // namespace game

namespace battle {

class Autopilot {
  public:
    static constexpr float kSightRange = 120.0f;     // metres an opponent can be seen and shot at
    static constexpr float kMeleeReach = 2.5f;       // metres
    static constexpr float kHealBelow = 60.0f;       // health below which a kit is used
    static constexpr int kScanFrames = 6;            // frames between two opponent scans
    static constexpr float kSpotReach = 1.5f;        // metres: a loot spot counts as reached
    static constexpr float kCircleNear = 150.0f;     // metres to the circle's edge: time to head in
    static constexpr float kSpotGiveUp = 30.0f;      // seconds spent on one spot at most
    static constexpr float kFireCone = 4.0f;         // degrees of aim error below which it fires
    static constexpr float kVehicleDetour = 120.0f;  // metres it walks to a vehicle
    static constexpr double kLootFreely = 90.0;    // seconds after landing it may loot outside the safe area
    static constexpr double kRideSeconds = 90.0;   // longest drive
    static constexpr int kPathCorners = 32;        // path corners kept ahead
    static constexpr double kReplanSeconds = 1.0;  // a walked path is planned again this often
    static constexpr float kCornerReach = 0.6f;    // metres: a path corner counts as passed
    static constexpr float kCrowdRange = 60.0f;    // metres within which opponents are counted
    static constexpr int kOutnumbered = 2;         // opponents in sight within kCrowdRange to back off
    static constexpr float kRetreatBelow = 40.0f;  // health (vest and helmet added) to back off

    enum class Phase { Idle, Plane, Drop, Foot, Vehicle, Dead };
    enum Axis { Horizontal, Vertical, GliderHorizontal, TouchHorizontal, TouchVertical, kAxisCount };
    enum Button { Fire, Jump, Pick, Medical, Reload, Action, Weapon01, Weapon02, kButtonCount };
    // The input of the coming frame.
    struct Command {
        float axes[kAxisCount] = {};
        bool buttons[kButtonCount] = {};
    };

    explicit Autopilot(uint64_t seed);

    // Installs the autopilot's input source on `ctx` (replacing any other source).
    void Attach(engine::Context& ctx);
    // Between two frames of `ctx`: looks at the screen and decides the coming frame's input.
    void BeforeFrame(engine::Context& ctx);

    // Whether picking `item` up adds to what `me` carries (as the pick-up button's icon shows
    // it against the HUD's slots).
    static bool Wanted(const game::CharacterControl& me, const game::WeaponData& item);

    Phase CurrentPhase() const { return phase_; }
    const Command& Input() const { return *command_; }

  private:
    struct Spot {
        engine::Vector3 pos;
        bool visited = false;
    };
    void StartMatch(engine::Context& ctx);
    void PlayPlane(engine::Context& ctx);
    void PlayDrop(game::CharacterControl& me);
    void PlayFoot(engine::Context& ctx, game::CharacterControl& me);
    // Turns the camera toward `point` (yaw, and pitch when `pitch`); returns the aim error in
    // degrees.
    float Look(engine::Vector3 from, engine::Vector3 point, bool pitch);
    // Stick input walking toward `goal` whatever the camera faces.
    void Walk(const game::CharacterControl& me, engine::Vector3 goal);
    // The point to walk toward on the way to `goal`: the next corner of the planned path (the
    // goal itself when no path is known).
    engine::Vector3 Steer(double now, engine::Vector3 at, engine::Vector3 goal);
    // When it has not moved for a while: walks off in a drawn direction for a moment (true
    // while it does; `look` turns the camera that way too).
    bool Unstick(const game::CharacterControl& me, double now, engine::Vector3 at, engine::Vector3 next,
                 bool look);
    void ForgetPath() { pathCount_ = 0, pathAt_ = -1e9; }
    void Tap(Button b);
    // The nearest opponent in sight; `near` counts those in sight within kCrowdRange.
    engine::GameObject* VisibleOpponent(engine::Context& ctx, const game::CharacterControl& me, int* near);
    // The nearest loot spot not visited yet, among those within `radius` of `centre` when a
    // radius is given.
    Spot* NextSpot(engine::Vector3 from, engine::Vector3 centre, float radius);
    bool HudShows(engine::GameObject* widget) const;
    float Draw(float lo, float hi);
    // A landing point on open ground near a loot spot.
    static engine::Vector3 OpenGround(engine::Vector3 spot);

    std::shared_ptr<Command> command_;
    std::mt19937_64 random_;
    Phase phase_ = Phase::Idle;
    engine::Ref<game::MatchControllerBase> controller_;
    engine::Ref<game::GameOnThePadPanel> hud_;
    engine::Ref<game::CharacterControl> me_;
    engine::Ref<game::MouseOrbitImproved> camera_;
    std::vector<const engine::GameObject*> ignore_;  // own character, for the sight line
    engine::NavSystem* nav_ = nullptr;
    engine::Vector3 path_[kPathCorners];
    int pathCount_ = 0;
    int pathNext_ = 0;
    engine::Vector3 pathGoal_;
    double pathAt_ = -1e9;
    std::vector<Spot> loot_;
    std::vector<Spot> vehicles_;
    Spot* spot_ = nullptr;
    double spotSince_ = 0;
    double reachedAt_ = -1;
    Spot* vehicle_ = nullptr;  // the vehicle spot it walks to
    double vehicleSince_ = 0;
    bool rodeOnce_ = false;
    bool riding_ = false;
    double rideSince_ = 0;
    float rideY_ = 0;
    engine::Vector3 landing_;
    bool hasLanding_ = false;
    double leaveAt_ = -1;  // when the leave button is to be tapped
    bool takesVehicles_ = false;
    engine::Ref<engine::GameObject> target_;
    engine::Vector3 aimError_;  // metres off the head, drawn per target, shrinking as it keeps it
    double targetSince_ = 0;
    int seenNear_ = 0;
    engine::Vector3 retreatTo_;
    double retreatUntil_ = -1;
    double landedAt_ = 0;
    bool exitVehicle_ = false;
    engine::Vector3 hold_;  // where it waits inside the safe area once there is nothing to loot
    double holdAt_ = -1;
    int scanIn_ = 0;
    bool tappedLast_[kButtonCount] = {};
    // Stuck detection on foot.
    engine::Vector3 lastPos_;
    double lastPosAt_ = 0;
    double unstickUntil_ = -1;
    engine::Vector3 unstickTo_;
    int stuckCount_ = 0;
    double nextPickAt_ = 0;
    engine::Vector3 turnTo_;  // where a hit from out of sight came from
    double turnUntil_ = -1;
};

}  // namespace battle
