#pragma once
// The layout data of a UI element that game code reads and writes: the anchored position
// and the size delta, in canvas units. There is no layout pass in the headless engine, so
// these are recorded values only; the object's Transform stays the element's pose.
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"

namespace engine {

class RectTransform : public Component {
  public:
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};
};

}  // namespace engine
