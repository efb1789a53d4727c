#pragma once
// The script's "place" step (MatchScript.h): makes a template beside the scripted client's
// character, as a tester dropping an item next to the player would.
//
// Where: `offset` is [right, up, forward] in the character's own frame, from its position; the
// copy faces the character's yaw plus `yaw`. The character is the one the client's match
// controller plays (`playingCharacter`); without one the step fails.
// Who makes it:
//   offline                                  a local copy on the client
//   online, the template has a network view  the room's master, as a room object (every client
//                                            then gets its copy from the room)
//   online, no network view                  a local copy on the scripted client only
// The step fails (ok false) for a template the content does not know, a "place" online when no
// client in this process is the room's master, or a copy that could not be made. Its `script`
// event carries {template, pos (where it was put, or would have been), view (0 for a copy
// without one)}.
#include <cstddef>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/battle/script/MatchScript.h"

namespace engine {
class Context;
}

namespace battle {

class ScriptPlacer {
  public:
    // `clients`: every client of the run, null where one left; `index` the scripted client.
    static bool Place(const std::vector<engine::Context*>& clients, size_t index,
                      const MatchScript::Step& step, nlohmann::json& fields);
    // True when the template's root object has a network view.
    static bool HasNetworkView(engine::Context& ctx, const std::string& path);
};

}  // namespace battle
