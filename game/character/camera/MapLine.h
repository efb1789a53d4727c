#pragma once
// MapLine: the minimap's guide line, a flat textured strip seen by the minimap camera that the
// character lays every frame on the ground from itself toward the safe area's centre.
//
// SetLine(startPos, endPos, LineScale, LineLength):
//   1. stores both points; scale (0.05, 0.05, 0.05), position startPos, Euler angles zero;
//   2. len = the horizontal (x, z) distance; scale (0.05 × LineScale, 0.05, 0.1 × len × LineLength);
//   3. rotation.y = the heading from start to end, degrees clockwise from +z, from
//      a = asin(|dz| / len): 90 - a (dx >= 0, dz >= 0), a + 90 (dx > 0, dz < 0),
//      a - 90 (dx <= 0, dz >= 0, dx = 0 falling in the first case), 270 - a (dx <= 0, dz < 0);
//      the strip takes the Euler angles `rotation`;
//   4. the material's main texture scale = (1, scale z / scale x);
//   5. the strip moves along its forward axis by 0.5 × len × LineLength (to the midpoint) and
//      turns 180° about the vertical; isMove = true.
// While isMove the texture scrolls by -moveDir a frame, restarting at moveDir whenever the
// offset equals resetOffset. SetLine(zero, one, 0, 0) collapses the strip, which hides it.
//
// Choices (safe forms):
// - With equal horizontal points (len 0) the heading is left as it was instead of taking
//   asin(x / 0), and with a zero-width strip (LineScale 0, the hide call made every frame inside
//   the safe area) the texture scale is left as it was instead of 0 / 0: nothing stores NaN.
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class Renderer;
class TypeRegistry;
}  // namespace engine

namespace game {

class MapLine : public engine::Component {
  public:
    static engine::Ref<MapLine>& Instance() { return engine::InstanceSlot<MapLine>(); }

    engine::Vector3 startPos = engine::Vector3::one();
    engine::Vector3 endPos = engine::Vector3::one();
    engine::Vector3 rotation;  // Euler angles of the strip; only y changes
    bool isMove = false;
    engine::Vector2 moveDir{0.0f, 0.01f};
    engine::Vector2 resetOffset{0.0f, 100.0f};

    void Awake() override;
    void Update() override;

    void SetLine(engine::Vector3 startPos, engine::Vector3 endPos, float LineScale, float LineLength);

    // The heading rule of step 3 (degrees; `previous` when the points coincide horizontally).
    static float Heading(engine::Vector3 from, engine::Vector3 to, float previous);

  private:
    engine::Ref<engine::Renderer> material_;  // the strip's renderer; its first material
};

// Registers MapLine's configurable fields and the methods called on it by name.
void RegisterMapLine(engine::TypeRegistry& registry);

}  // namespace game
