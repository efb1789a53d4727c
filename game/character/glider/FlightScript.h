#pragma once
// FlightScript: the glider, a player-owned network object that its rider's client creates at
// the drop and flies; every other client sees it through its network view's mirror.
//
// Life: free → ridden (OnGetPlayer with a character) → broken (first counted collision) →
// destroyed 5 s later (network destroy by the owner in a room, a local destroy offline) →
// out of the registry. At creation it renames itself "glider" + its view id and joins
// TransportationManager.gliderList; the owner (or an offline glider) sends the rider's skin
// choice ("Glider" preference) to every copy before its first frame.
//
// Flight step, every physics step, only where the rider is set (the rider's own client), and
// only while the rider is seated on this glider and it is not broken:
//   - gravity: off for 0.5 s after the first step, then a constant 200 down (force mode; the
//     body's mass divides it; the body has no engine gravity);
//   - throttle ("Vertical"): forward drives moveSpeed toward 500 (rate Δt × 0.5) and the loop
//     pitch toward 2, back toward 1 (rate Δt) and pitch toward 0.5, none toward 10 (Δt × 0.1);
//   - force forward × moveSpeed; steering ("GliderHorizontal", clamped to ±1) beyond the dead
//     zone rolls (-2 rotSpeed h about forward) and yaws (rotSpeed h about up); throttle beyond
//     the dead zone pitches (rotSpeed / 4 × v about right);
//   - levelling: the rotation slerps by 2 Δt toward the heading of its forward direction
//     (pitch and roll removed); then the velocity is set to forward × 10 (the forward taken
//     before the levelling); the loop sound plays.
// Crash (any collision but with an object named exactly "Player", and none while moveSpeed is
// exactly 10): the local rider gets off on every copy (GetOffGlider to All), the main camera's
// far clip becomes 300 and the fog follower's scale (0.3, 0.3, 2); the glider is broken and
// removed 5 s later.
//
// Trace: `glider_crash` {glider, rider, pos, moveSpeed, hit} on each copy that counts the crash
// (rider: the rider's object name, null on copies without one; hit: the other object's name).
//
// Choices (mended or safe forms):
// - Gravity is applied as a plain 200 down: the written form -moveSpeed × (200 / moveSpeed) is
//   NaN at moveSpeed 0.
// - ApplyGrav is asked for once and not again while it is pending (the result, gravity from
//   0.5 s after the first step, is the same without a pile of pending calls).
// - A broken glider counts no second crash: the rider is already off and its removal is
//   already scheduled.
// - The glider's layer (GliderLayer, 27) is kept apart from the characters' layer
//   (CharacterLayer, 8: the character template's body and limbs) in the collision matrix, set at
//   the glider's creation, so no glider breaks on its rider (whose limbs sit inside it) or on
//   another player; characters in this build are renamed after their view, so the name test
//   alone would never spare one.
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/Material.h"

namespace engine {
class AudioSource;
class Rigidbody;
class TypeRegistry;
}  // namespace engine

namespace game {

class CharacterControl;

class FlightScript : public engine::Component {
  public:
    // The glider's layer and the characters' layer it never meets.
    static constexpr int GliderLayer = 27;
    static constexpr int CharacterLayer = 8;

    std::vector<engine::Material> gliderMets;                  // read by nothing
    engine::Ref<engine::Transform> camPoint;                   // read by nothing
    engine::Ref<engine::GameObject> objPlayer;                 // the rider's object; none while free
    engine::Ref<engine::Transform> leftHandPos, rightHandPos;  // the bar grips
    float moveSpeed = 40.0f;                                   // forward force, N
    float rotSpeed = 0.3f;                                     // torque factor, N m
    bool gliderBroken = false;
    bool applyGravity = false;
    float deadZone = 0.1f;
    engine::Ref<CharacterControl> CharCtrlScript;  // the rider; none while free
    engine::Ref<engine::AudioSource> _Audio;
    engine::Ref<engine::Rigidbody> _Rigidbody;
    float horizontal = 0.0f, vertical = 0.0f;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroy() override;

    // Attaches a rider (the first one only) or, with none, releases it.
    void OnGetPlayer(engine::GameObject* CurPlayer);
    void ApplyGrav();
    void DestroyThisThing();
};

// Registers FlightScript's configurable fields and the methods called on it by name.
void RegisterFlightScript(engine::TypeRegistry& registry);

}  // namespace game
