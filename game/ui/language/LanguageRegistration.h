#pragma once
// Registration of the language tables, the localised text widgets and the bot-name library.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterLanguage(engine::TypeRegistry& registry);

}  // namespace game
