#pragma once
// A level-of-detail group as recorded state: enabled (the component's flag), its level
// count and size, and the level forced by ForceLOD (-1: none, chosen by distance).
#include "engine/core/objects/Component.h"

namespace engine {

class LODGroup : public Component {
  public:
    int lodCount = 1;
    float size = 1.0f;  // metres
    int forcedLevel = -1;

    void ForceLOD(int level) { forcedLevel = level < 0 ? -1 : level; }
    void RecalculateBounds() { ++recalculations; }
    int recalculations = 0;
};

}  // namespace engine
