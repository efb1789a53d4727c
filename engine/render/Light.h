#pragma once
// A light as recorded state (muzzle flashes switch one on and off).
#include "engine/core/base/Color.h"
#include "engine/core/objects/Component.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public Component {
  public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;      // metres (point and spot)
    float spotAngle = 30.0f;  // degrees
    int shadows = 0;          // 0 none, 1 hard, 2 soft
};

}  // namespace engine
