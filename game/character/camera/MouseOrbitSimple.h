#pragma once
// MouseOrbitSimple: a self-contained mouse orbit camera, run every physics step while it has a
// PlayerCamTarget:
//   y += "Mouse Y" × ySpeed × -0.02; x += "Mouse X" × xSpeed × distance × s, with s = -0.02 when
//   the camera is upside down (its up has a positive dot product with world down), else 0.02;
//   rotation = Lerp(rotation, Euler(y, x, 0), step × 5); position = target + rotation ·
//   (0, 0, -distance).
// cameraHyperDrive() nudges the local position by a random point in a sphere of radius 0.5.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"

namespace engine {
class Camera;
class TypeRegistry;
}  // namespace engine

namespace game {

class MouseOrbitSimple : public engine::Component {
  public:
    engine::Ref<engine::Transform> PlayerCamTarget;
    engine::Ref<engine::Camera> playerCam;  // the main camera, found before the first frame
    float distance = 5.0f;
    float xSpeed = 120.0f, ySpeed = 120.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;

    void Start() override;
    void FixedUpdate() override;
    void cameraHyperDrive();
};

// Registers MouseOrbitSimple's configurable fields and the methods called on it by name.
void RegisterMouseOrbitSimple(engine::TypeRegistry& registry);

}  // namespace game
