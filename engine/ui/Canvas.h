#pragma once
// A UI canvas and a canvas group, recorded as state: nothing is drawn headless.
//
// CanvasGroup::interactable false makes every Selectable below it (this object included)
// non-interactable, up to the first group with ignoreParentGroups; alpha and blocksRaycasts
// are recorded only. A disabled group has no effect.
#include "engine/core/objects/Component.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    float scaleFactor = 1.0f;
};

class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;  // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine
