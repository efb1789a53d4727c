/*
 * Converts points between world, viewport and screen space and builds picking rays from the
 * camera's transform and projection fields. World and viewport meet in camera-local space, where
 * HalfExtents gives the view's half size; screen conversions go through viewport space and scale
 * by the pixel size. That size is read from the context's ScreenState on each call, so a
 * resolution change shows at once and nothing here is cached.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/runtime/Context.h"
#include "engine/render/Screen.h"

namespace engine {

int Camera::pixelWidth() const {
    return GetContext().Slot<ScreenState>().width;
}
int Camera::pixelHeight() const {
    return GetContext().Slot<ScreenState>().height;
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

// With the defaults, a 60 degree field of view at 1280x720, t is tan(30°) = 0.577 and the result
// is about {1.026, 0.577}.
Vector2 Camera::HalfExtents() const {
    if (orthographic) {
        float h = std::isfinite(orthographicSize) ? orthographicSize : 5.0f;
        return {h * aspect(), h};
    }
    // The tangent grows without bound as the angle nears 180, so the clamp stops at 179; a
    // non-finite angle falls back to the default 60.
    float fov = std::isfinite(fieldOfView) ? Mathf::Clamp(fieldOfView, 0.01f, 179.0f) : 60.0f;
    float t = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    return {t * aspect(), t};
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    const Transform& t = transform();
    Quaternion rot = t.rotation();
    Vector2 half = HalfExtents();
    float nx = 2.0f * v.x - 1.0f, ny = 2.0f * v.y - 1.0f;
    if (orthographic) {
        Vector3 local{nx * half.x, ny * half.y, nearClipPlane};
        return Ray(t.position() + rot * local, rot * Vector3::forward());
    }
    Vector3 dir{nx * half.x, ny * half.y, 1.0f};
    // dir has local z 1, so scaling it by nearClipPlane puts the origin exactly on the near plane.
    return Ray(t.position() + rot * (dir * nearClipPlane), rot * dir);
}

Ray Camera::ScreenPointToRay(Vector3 p) const {
    return ViewportPointToRay(ScreenToViewportPoint(p));
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = transform();
    Vector3 local = Quaternion::Inverse(t.rotation()) * (world - t.position());
    Vector2 half = HalfExtents();
    if (orthographic) return {(local.x / half.x + 1.0f) * 0.5f, (local.y / half.y + 1.0f) * 0.5f, local.z};
    // A point in the camera's plane projects to infinity; keep the result finite.
    float z = std::fabs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
    // The returned z is the unadjusted local.z, so a point behind the camera keeps its negative
    // depth while its x and y come out mirrored about the centre.
    return {(local.x / (z * half.x) + 1.0f) * 0.5f, (local.y / (z * half.y) + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Transform& t = transform();
    Vector2 half = HalfExtents();
    float nx = 2.0f * v.x - 1.0f, ny = 2.0f * v.y - 1.0f;
    // Perspective offsets grow with depth, undoing the division in WorldToViewportPoint; at v.z =
    // 0 every viewport point collapses to the camera's position.
    Vector3 local = orthographic ? Vector3{nx * half.x, ny * half.y, v.z}
                                 : Vector3{nx * half.x * v.z, ny * half.y * v.z, v.z};
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(p));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
    return {p.x / static_cast<float>(pixelWidth()), p.y / static_cast<float>(pixelHeight()), p.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Context::Current().FindObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    return out;
}

Camera* Camera::main() {
    for (Camera* c : Context::Current().FindObjectsOfType<Camera>())
        if (c->enabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace engine
