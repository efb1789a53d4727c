#pragma once
// Finding an object by its path in a context's scene: a root object's name, then the names of
// the children below it, separated by '/' ("LobbyCanvas/MainPanel/StartGameButton").
//
// Inactive objects are found too, so a caller can tell a hidden panel from a missing one; roots
// being destroyed are not. Several roots may share a name (a scene's canvas and a kept one):
// each is tried in creation order and the first that holds the rest of the path wins, so a
// path names the object it reaches, not the first root it starts from.
#include <string_view>

namespace engine {

class Context;
class GameObject;

GameObject* FindObjectAtPath(const Context& context, std::string_view path);

}  // namespace engine
