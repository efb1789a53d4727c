/*
 * Lays a textured strip between two world points and scrolls its texture once it has been laid.
 * SetLine does all the placing and switches isMove on; Update then changes only the texture
 * offset, so the strip stays where the last SetLine put it. Both reach the material through the
 * renderer cached in Awake, and without one the strip is still placed but its texture is left
 * alone.
 */
#include "game/character/camera/MapLine.h"

#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace game {

void MapLine::Awake() {
    Instance() = this;
    material_ = GetComponent<engine::Renderer>();
    isMove = false;
    moveDir = {0.0f, 0.01f};
    resetOffset = {0.0f, 100.0f};
}

// The arcsine gives only an angle of 0 to 90, so the signs of dx and dz choose the quadrant. For
// dx = 1, dz = -1, a is 45 and the heading 135; for dx = -1, dz = 1 it is -45.
float MapLine::Heading(engine::Vector3 from, engine::Vector3 to, float previous) {
    float dx = to.x - from.x;
    float dz = to.z - from.z;
    float len = std::sqrt(dx * dx + dz * dz);
    if (!(len > 0.0f)) return previous;
    float a = std::asin(engine::Mathf::Clamp(std::fabs(dz) / len, 0.0f, 1.0f)) * engine::Mathf::Rad2Deg;
    if (dx >= 0 && dz >= 0) return 90.0f - a;
    if (dx > 0 && dz < 0) return a + 90.0f;
    if (dx <= 0 && dz >= 0) return a - 90.0f;
    return 270.0f - a;
}

void MapLine::SetLine(engine::Vector3 _startPos, engine::Vector3 _endPos, float LineScale, float LineLength) {
    // Checked before anything is stored, so a refused call leaves the previous line showing.
    if (!_startPos.IsFinite() || !_endPos.IsFinite() || !std::isfinite(LineScale) ||
        !std::isfinite(LineLength)) {
        engine::LogWarning("MapLine.SetLine: refused a line that is not finite");
        return;
    }
    startPos = _startPos;
    endPos = _endPos;
    engine::Transform& t = transform();
    t.SetLocalScale({0.05f, 0.05f, 0.05f});
    t.SetPosition(startPos);
    t.SetEulerAngles(engine::Vector3::zero());

    float dx = endPos.x - startPos.x;
    float dz = endPos.z - startPos.z;
    float len = std::sqrt(dx * dx + dz * dz);
    engine::Vector3 scale{0.05f * LineScale, 0.05f, 0.1f * len * LineLength};
    t.SetLocalScale(scale);

    rotation.y = Heading(startPos, endPos, rotation.y);
    t.SetEulerAngles(rotation);

    // With len 10 and both factors 1 the scale is (0.05, 0.05, 1), so the texture repeats 20 times
    // along the strip and its pattern is not stretched with length.
    if (scale.x != 0.0f)
        if (engine::Renderer* r = material_.Get())
            if (engine::Material* m = r->material()) m->mainTextureScale = {1.0f, scale.z / scale.x};

    // This shift must come before the half turn, which reverses the forward axis.
    t.Translate(engine::Vector3::forward() * (0.5f * len * LineLength));
    t.Rotate({0.0f, 180.0f, 0.0f});
    isMove = true;
}

void MapLine::Update() {
    if (!isMove) return;
    engine::Renderer* r = material_.Get();
    engine::Material* m = r ? r->material() : nullptr;
    if (!m) return;
    if (m->mainTextureOffset == resetOffset) m->mainTextureOffset = moveDir;
    m->mainTextureOffset = m->mainTextureOffset - moveDir;
}

void RegisterMapLine(engine::TypeRegistry& reg) {
    reg.Component<MapLine>("MapLine")
        .Field("startPos", &MapLine::startPos)
        .Field("endPos", &MapLine::endPos)
        .Field("rotation", &MapLine::rotation);
}

}  // namespace game
