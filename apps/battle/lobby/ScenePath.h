#pragma once
// Finding the active scene's widgets by path, as the host's scripted players do: a path names a
// root object and then the children below it ("LobbyCanvas/MainPanel/StartGameButton").
// Inactive objects are found too, so a script can tell a hidden panel from a missing one; a
// button is pressed through Button::Click, which refuses a hidden or greyed-out button as a
// player's tap would.
#include <string_view>

#include "engine/core/objects/GameObject.h"

namespace engine {
class Context;
}

namespace battle {

// The object at `path`, or null (engine::FindObjectAtPath: roots being destroyed are skipped;
// when several roots share the name, the first that holds the rest of the path wins).
engine::GameObject* ObjectAt(engine::Context& ctx, std::string_view path);

// The T on the object at `path`, or null.
template <class T>
T* ComponentAt(engine::Context& ctx, std::string_view path) {
    engine::GameObject* go = ObjectAt(ctx, path);
    return go ? go->GetComponent<T>() : nullptr;
}

// Presses the button at `path`; false when there is none or it refused the press.
bool ClickAt(engine::Context& ctx, std::string_view path);

}  // namespace battle
