/*
 * Decides whether a widget accepts input by walking from its own object up through its parents and
 * consulting the canvas groups on each.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/objects/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!group->interactable) return false;
            // No immediate break: other groups on this same object must still be checked.
            if (group->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

}  // namespace engine
