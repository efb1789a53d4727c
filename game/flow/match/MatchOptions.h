#pragma once
// Match options the host sets for one client before its match starts, read by the match
// controllers. One value per context (Context::Slot), so every simulated client of a process
// has its own and nothing is shared between them.
//
// The host writes them once, before the client's first frame:
//   engine::ContextScope scope(ctx);
//   game::MatchOptions::Current().matchSize = 12;
// A controller reads them where it sets up the match, e.g. in its Start in the match scene:
//   const auto& options = game::MatchOptions::Current();
//   aliveCount = static_cast<float>(options.matchSize);
//   planeCreateAILimit = options.matchSize;
//   if (options.noBots) ...  // the paratrooper schedule runs, but creates nothing
// A context nobody configured reads the defaults below, which are the game's own: a full room
// of 100 and bots on. Tests set the fields the same way on their own contexts.
//
// Both fields apply to online matches; the offline match keeps its own counts.
namespace engine {
class Context;
}

namespace game {

struct MatchOptions {
    static constexpr int kMinMatchSize = 2;
    static constexpr int kMaxMatchSize = 100;

    // Combatants of an online match, players and bots together (2-100): the alive count at
    // the start, and the limit on paratrooper indices, so at most matchSize - players
    // paratroopers come.
    int matchSize = kMaxMatchSize;
    // True: the paratrooper schedule runs but creates no bot.
    bool noBots = false;

    // The options of the current context.
    static MatchOptions& Current();
    static MatchOptions& Of(engine::Context& context);
};

}  // namespace game
