/*
 * Turns rank and kills into a finished EndScore, by one formula online and another offline, and
 * then writes such a result to the end panel. The two builders touch no panel, and the writer
 * computes no scores, so the formulas can be changed apart from the display.
 */
#include "game/character/weapons/EndScore.h"

#include <cmath>

#include "engine/core/base/NumberText.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace game {

EndScore EndScore::Online(bool survivor, float aliveCount, int fixedRank, int kills, float rankWeight,
                          const std::string& killerName) {
    EndScore s;
    s.rank = survivor ? static_cast<int>(aliveCount) : fixedRank;
    if (s.rank <= 0) s.rank = 1;
    s.kills = kills;
    s.killScore = 2 * kills;
    s.rankScore = rankWeight * static_cast<float>(100 - s.rank);
    // The rank score is cut to a whole number before the sum: rank 3, 4 kills and weight 0.5 give
    // 48.5, so the total is 48 + 8 = 56.
    s.total = static_cast<int>(s.rankScore) + s.killScore;
    s.reward = s.total;
    s.isFirst = s.rank == 1;
    s.caption = s.isFirst ? "Winner" : killerName;
    return s;
}

EndScore EndScore::Offline(float aliveCount, int kills, float rankWeight, const std::string& killerName) {
    EndScore s;
    s.rank = static_cast<int>(aliveCount);
    s.kills = kills;
    s.killScore = kills;
    s.rankScore = (100.0f - aliveCount) * rankWeight;
    s.total = kills + static_cast<int>(rankWeight * std::trunc(100.0f - aliveCount));
    // Halving comes before the cut to a whole number: 3 alive, 4 kills and weight 0.5 give 52.5 x
    // 0.5 = 26.25, so 26.
    s.reward = static_cast<int>((static_cast<float>(kills) + rankWeight * (100.0f - aliveCount)) * 0.5f);
    s.caption = aliveCount <= 1 ? "Winner" : killerName;
    s.isFirst = aliveCount == 1;
    return s;
}

void WriteEndScore(GameOnThePadPanel& hud, const EndScore& s, bool fractionalRankScore) {
    auto text = [](int v) { return engine::FormatInt(v); };
    hud.EndPlayerName(s.caption);
    hud.JiShaShu(text(s.kills));
    hud.JiShaDeFen("+" + text(s.killScore));
    hud.DaPaiMing(text(s.rank));
    hud.XiaoPaiMing(text(s.rank));
    hud.PaiMingDeFen(
        "+" + (fractionalRankScore ? engine::FormatFloat(s.rankScore) : text(static_cast<int>(s.rankScore))));
    hud.ZongDeFen(text(s.total));
    hud.JiangLi("+" + text(s.reward));
}

}  // namespace game
