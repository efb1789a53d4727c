#pragma once
// MouseOrbitImproved: the character's own orbit camera, on the camera child of the character.
//
// Frame update, while canControl: the look point is the driven car's camera point, else
// PlayerCamTarget; the aiming distance distanceMin is 0 with a sniper rifle (weapon type 2) or
// a scope rifle (type 5) whose scope is shown, else 2; in the waiting scenes distanceMax is 2.9.
//
// After all updates:
//   1. without canControl (riding a horse) the camera takes the pose of the ridden horse's
//      camPoint (`_horseCon`) and nothing else runs; nothing runs without a target;
//   2. "Aim" pressed toggles aiming; "LookAround" held makes the look 3× faster;
//   3. aiming puts the camera at distanceMin at once, otherwise the wall test eases it;
//   4. touch look: gains g = 0.005, h = 0.002 at a field of view of exactly 50, else 0.001 and
//      0.0004 (a scope's narrower view turns five times slower);
//   5. shot kick while the character shoots (w = the weapon's weaponKickBack, r drawn in
//      [-0.3, 0.1]): y -= kickback × (r + w, or 0.8 w while aiming), then x -= a draw in
//      ±w × kickback; "Fire" pressed with a sniper ends aiming; "Fire" released with rounds left
//      (reserve or magazine): y += kickback × (w + r) with r drawn again;
//   6. y = ClampAngle(y, yMinLimit, yMaxLimit); in cover x = ClampAngle(x, xMinLimit + wall
//      yaw, xMaxLimit + wall yaw); ClampAngle folds by 720 once (not 360), then clamps;
//   7. rotation Euler(y, x, 0), position target + rotation · (0, 0, -distance).
// Wall test: a line from 1 m above the target to camOrigin; a hit updates wallHitPos, which
// otherwise keeps its last value (the world origin before the first hit); tempDist = the
// distance from wallHitPos to the camera, at most distanceMax; distance eases toward it by
// dt × 10.
//
// Choices:
// - At creation it finds its character (its parent) and becomes the character's _camControl,
//   so the character's set-up and drop start already reach it.
// - Only the local player's copy of a character runs its camera: on every other copy the
//   component and its camera switch themselves off before the first frame.
// - The wall test passes through the character's own colliders (the line starts inside its
//   body's reach); the ignore list is built once.
// - In the waiting scenes the distance is also capped at distanceMax at once, so the camera
//   never stands beyond 2.9 m there, not even while easing in from the template's 5 m.
// - Whether the scene is a waiting scene is read once before the first frame (a character
//   never outlives its scene).
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"

namespace engine {
class Camera;
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace game {

class HorseControl;

class CharacterControl;
class FlightScript;

class MouseOrbitImproved : public engine::Component {
  public:
    engine::Ref<FlightScript> _gliderCon;            // the glider being flown; set by the character
    engine::Ref<engine::Transform> PlayerCamTarget;  // the normal look point (template)
    engine::Ref<engine::Transform> target;           // the look point in use
    engine::Ref<engine::Transform> camOrigin;        // far end of the wall test (template)
    engine::Ref<engine::Transform> objPlayer;        // the camera's parent
    engine::Ref<CharacterControl> ptrCharacterControl;
    engine::Ref<engine::Camera> _Cam;
    engine::Vector3 wallHitPos;
    float tempDist = 0.0f;
    float distance = 5.0f;
    float xSpeed = 120.0f, ySpeed = 120.0f;
    float yMinLimit = -20.0f, yMaxLimit = 80.0f;  // pitch limits, degrees
    float xMinLimit = -30.0f, xMaxLimit = 50.0f;  // yaw limits in cover, relative to the wall
    float distanceMin = 5.0f;
    float distanceMax = 15.0f;
    bool canControl = true;
    engine::Ref<HorseControl> _horseCon;  // the horse ridden; its camPoint is the view then
    float x = 0.0f, y = 0.0f;             // yaw and pitch, degrees
    float kickback = 2.0f;
    bool aiming = false;
    float LookAroundSpeed = 1.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void AvoidCollisions();
    static float ClampAngle(float angle, float min, float max);

  private:
    bool inWaitScene_ = false;
    std::vector<const engine::GameObject*> ignore_;
};

// Registers MouseOrbitImproved's configurable fields.
void RegisterMouseOrbitImproved(engine::TypeRegistry& registry);

}  // namespace game
