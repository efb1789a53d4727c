#pragma once
// A camera: projection settings and the conversions between world, viewport and screen.
//
// Nothing is drawn; what game code observes is the projection. Conventions: the camera looks
// along its transform's forward (+z local), y up; the field of view is vertical, in degrees;
// the camera covers the whole screen, so pixelWidth/pixelHeight are the screen's size.
// Screen points are pixels with the origin at the bottom left; viewport points are in
// [0, 1]; the z of a screen or viewport point is the distance along the camera's forward in
// world units. Rays start on the near clip plane, as picking rays do, and the camera's
// scale is ignored. Camera::main() is the first enabled camera tagged "MainCamera" on an
// active object, in creation order (null when none).
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"

namespace engine {

class Camera : public Component {
  public:
    // --- Configurable fields -----------------------------------------------------------
    float fieldOfView = 60.0f;     // vertical, degrees (perspective)
    float nearClipPlane = 0.3f;    // metres
    float farClipPlane = 1000.0f;  // metres
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, metres (orthographic)
    float depth = 0.0f;             // draw order among cameras
    int cullingMask = -1;           // layers drawn

    void SetClippingPlanesFar(float far) { farClipPlane = far; }
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
    Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    Vector3 ScreenToViewportPoint(Vector3 screenPoint) const;
    Vector3 ViewportToScreenPoint(Vector3 viewportPoint) const;

    static Camera* main();
    // Enabled cameras on active objects, in creation order.
    static std::vector<Camera*> allCameras();

  private:
    // Half extents of the view at distance 1 (perspective) or absolute (orthographic).
    Vector2 HalfExtents() const;
};

}  // namespace engine
