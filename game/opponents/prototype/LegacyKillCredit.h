#pragma once
// The prototype enemy's one reach into the legacy players: crediting a kill to the legacy
// player on an object. Kept apart so the enemy depends on nothing else of theirs.
namespace engine {
class GameObject;
}

namespace game {

// Raises the kill count of the legacy player on `who`; false (nothing done) when it has none.
bool CreditLegacyKill(engine::GameObject& who);

}  // namespace game
