#pragma once
// Registration of the loot, airdrop and bomb components (game/flow/loot).
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterLoot(engine::TypeRegistry& registry);

}  // namespace game
