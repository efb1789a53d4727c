/*
 * Edits and reads the point list under index checks: a refused write logs the object's name and
 * leaves the list as it was, while an out-of-range read quietly gives Vector3{}.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        LogWarning("LineRenderer.positionCount: refused " + std::to_string(count) + " on \"" + name() + "\"");
        return;
    }
    // Growing keeps the existing points and appends value-initialised ones; shrinking drops points
    // from the end.
    positions.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        LogWarning("LineRenderer.SetPosition: index " + std::to_string(index) + " outside " +
                   std::to_string(positionCount()) + " points on \"" + name() + "\"");
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vector3{};
}

}  // namespace engine
