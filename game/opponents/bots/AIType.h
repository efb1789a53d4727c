#pragma once
// AIType: a bot's temperament. It travels to the other copies as its integer value.
//
//   Low   flees to the ring point farthest from its target at each shot and fires half the time
//   Mid   stands still to fire
//   High  strafes to a random ring point while firing
namespace game {

enum class AIType : int { Low = 0, Mid = 1, High = 2 };

// The temperament of a draw from 0 to 9: 0-2 Low, 3-7 Mid, 8-9 High.
constexpr AIType AITypeOfDraw(int draw) {
    return draw <= 2 ? AIType::Low : (draw <= 7 ? AIType::Mid : AIType::High);
}

}  // namespace game
