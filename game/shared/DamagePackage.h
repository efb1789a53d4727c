#pragma once
// One hit: where, from where, how hard and by whom. A player's shot carries the shooter's
// name in ID and Team; a bot's shot the bot's name and "AI"; the poison circle "Other" in both;
// a bomb "Other" as ID and no team. Travels with the "OnHit" engine message to bots.
#include <string>

#include "engine/core/base/Math.h"

struct DamagePackage {
    engine::Vector3 Position;
    engine::Vector3 Direction;
    engine::Vector3 Normal;
    int Damage = 0;
    std::string ID;
    std::string Team;
};
