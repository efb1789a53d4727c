#pragma once
// A line as recorded state: its points, widths and colours. SetPosition outside the point
// count is ignored (logged), as is a negative count.
#include <vector>

#include "engine/core/base/Color.h"
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"

namespace engine {

class LineRenderer : public Component {
  public:
    std::vector<Vector3> positions;
    float startWidth = 1.0f;  // metres
    float endWidth = 1.0f;    // metres
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, Vector3 position);
    // Zero outside the point count.
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
};

}  // namespace engine
