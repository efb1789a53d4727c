#pragma once
// EndScore: the result a player's end panel shows, online and offline, from rank and kills.
//
// Online: the survivor (health above 0) takes the alive count as its rank, a dead player keeps
// the rank fixed at its death; a rank of 0 or less counts as 1. Kill score = 2 x kills, rank
// score = rank weight x (100 - rank), total = their sum, and the coin reward is the total. The
// caption is "Winner" at rank 1, else the killer's name.
// Offline, with `a` the alive count the panel shows: total = kills + rank weight x whole part
// of (100 - a); the caption is "Winner" when a is at most 1; the reward is half of
// (kills + rank weight x (100 - a)), rounded toward zero; the panel's rank-score text is
// (100 - a) x rank weight as a decimal.
#include <string>

namespace game {

class GameOnThePadPanel;

struct EndScore {
    int rank = 0;  // online: the rank used; offline: the alive count shown (whole part)
    int kills = 0;
    int killScore = 0;     // online 2 x kills; offline the kills
    float rankScore = 0;   // online rank weight x (100 - rank); offline (100 - a) x rank weight
    int total = 0;         // reported to the host application
    int reward = 0;        // coins
    std::string caption;   // "Winner" or the killer's name
    bool isFirst = false;  // rank 1 (online) / alive count exactly 1 (offline)

    static EndScore Online(bool survivor, float aliveCount, int fixedRank, int kills, float rankWeight,
                           const std::string& killerName);
    static EndScore Offline(float aliveCount, int kills, float rankWeight, const std::string& killerName);
};

// The end panel's texts, for every generation of player: caption, kills, "+" kill score, rank
// twice, "+" rank score (as a decimal when `fractionalRankScore`, else its whole part), total,
// "+" reward.
void WriteEndScore(GameOnThePadPanel& hud, const EndScore& score, bool fractionalRankScore);

}  // namespace game
