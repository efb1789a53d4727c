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
// What it reads: only what a player sees on the screen. Its own character's state as the HUD
// shows it (health, medical kits, the weapon in hand and its rounds, whether the pick-up, drive
// and leave buttons are up, the poison tint), its own camera's angles, the next safe area as
// the minimap marks it, the loot and vehicle spots of the island as its map shows them (taken
// once per match from the spawners), and the positions of opponents it can see: an opponent
// counts only when it is within kSightRange and a line from the camera to its chest reaches
// it. Opponents come from the match controller's own lists (offline enemies, online
// combatants), read for their positions only, never for their health, targets or intentions.
//
// How it plays, per match:
//   - plane: once the leave button shows (the drop zone), it waits a drawn 1-10 s and taps it;
//   - drop: it picks a loot spot near the jump point as its landing spot (beside the building when
//     a roof is above the spot) and steers there (camera yaw toward it, stick forward; on a glider
//     the glider's stick);
//   - on foot: it walks to the nearest loot spot it has not visited, stays a moment, and presses
//     "Pick" while the pick-up button shows an item that adds to what it carries (an empty slot,
//     rounds for a carried weapon, a better vest or helmet, kits, scopes, boxes; never a swap,
//     whose dropped item would come straight back); it draws a firearm once it carries one and
//     reloads an empty magazine (a low one too while nothing is in sight); it heals below
//     kHealBelow health when it has a kit; once the circle's edge is within kCircleNear and it
//     stands outside the next safe area (or in the poison at any time), it walks to the safe
//     area's centre first; when stuck it jumps and walks off in a drawn direction for a moment,
//     and gives up a spot that blocks it twice;
//   - fighting: it turns the camera to the nearest visible opponent (with a small aiming error
//     drawn per target, so it does not always hit) and holds "Fire" once the aim is close; with
//     nothing but the melee weapon it fights only what is within reach; hit by someone it cannot
//     see, it turns for a second toward the side the HUD's hit arrow shows;
//   - vehicles: in a third of matches (drawn at the match start) it walks to a vehicle spot within
//     kVehicleDetour once, taps "Action" when the drive button shows, drives toward its goal by
//     the camera's yaw and leaves the vehicle near the goal or when an opponent is in sight.
//
// Determinism: its own generator, seeded by the host from the run's seed and the client, so
// it never draws from the game's random stream; the same seed plays the same match.
//
// Cost per frame: a few field reads; the opponent scan runs every kScanFrames frames and casts
// one line only for opponents within kSightRange; loot and vehicle spots are copied once per
// match; no lookups by name and no allocation in the frame (the input source's axis and button
// entries are made once).
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Object.h"

namespace engine {
class Context;
class GameObject;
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
    void Tap(Button b);
    engine::GameObject* VisibleOpponent(engine::Context& ctx, const game::CharacterControl& me);
    Spot* NextSpot(engine::Vector3 from);
    bool HudShows(engine::GameObject* widget) const;
    float Draw(float lo, float hi);
    // A landing point on open ground near a loot spot.
    static engine::Vector3 OpenGround(engine::Vector3 spot);
    // Whether picking `item` up adds to what `me` carries.
    static bool Wanted(const game::CharacterControl& me, const game::WeaponData& item);

    std::shared_ptr<Command> command_;
    std::mt19937_64 random_;
    Phase phase_ = Phase::Idle;
    engine::Ref<game::MatchControllerBase> controller_;
    engine::Ref<game::GameOnThePadPanel> hud_;
    engine::Ref<game::CharacterControl> me_;
    engine::Ref<game::MouseOrbitImproved> camera_;
    std::vector<const engine::GameObject*> ignore_;  // own character, for the sight line
    std::vector<Spot> loot_;
    std::vector<Spot> vehicles_;
    Spot* spot_ = nullptr;
    double spotSince_ = 0;
    double reachedAt_ = -1;
    Spot* vehicle_ = nullptr;  // the vehicle spot it walks to
    double vehicleSince_ = 0;
    bool rodeOnce_ = false;
    engine::Vector3 landing_;
    bool hasLanding_ = false;
    double leaveAt_ = -1;  // when the leave button is to be tapped
    bool takesVehicles_ = false;
    engine::Ref<engine::GameObject> target_;
    engine::Vector3 aimError_;  // metres off the chest, drawn per target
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
