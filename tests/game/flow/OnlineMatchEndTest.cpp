// A small online match played to its end in the bot arena (as the match scene) on two clients
// and three armed bots: a minute of play, then the master's random kill takes the bots still
// standing, the second player dies and leaves, and the one combatant left is the master's
// player. Every death, bot or player, lowers the master's count by one; exactly one end panel
// opens per client, one of them the winner's, from the master's end check; the same seeds give
// the same traces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/character/CharacterControl.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/AIMotor.h"
#include "tests/game/opponents/BotArena.h"

namespace {

using game::SrealControlSyem;
using nlohmann::json;

constexpr int kBots = 3;
constexpr float kCombatants = 2 + kBots;

class Match : public bottest::BotArena {
  public:
    Match() {
        content->AddScene("MainScene", bottest::ArenaScene(), false);
        sceneName = "MainScene";
    }
    void TestBody() override {}
    using BotArena::Controller;
    using BotArena::Events;
    using BotArena::traces;

    // Plays the match; false when it did not reach its end.
    bool Play() {
        Room(2);
        if (HasFatalFailure()) return false;
        for (size_t i = 0; i < 2; ++i)
            In(i, [&] {
                engine::GameObject* made =
                    Service(i).Instantiate("PlayerPrefab/Player0", {static_cast<float>(i) * 20 - 10, 1, -30},
                                           engine::Quaternion::identity());
                EXPECT_NE(made, nullptr);
                Controller(i)->playingCharacter =
                    made ? made->GetComponent<game::CharacterControl>() : nullptr;
                return 0;
            });
        In(0, [&] {
            SrealControlSyem* c = Controller(0);
            game::RPCSender::CallRPC(c->photonView.Get(), c, &SrealControlSyem::SetAliveCount,
                                     RemoteTarget::All, kCombatants);
            return 0;
        });
        const float spots[kBots][2] = {{30, 10}, {-30, 10}, {0, 40}};
        for (int k = 0; k < kBots; ++k) {
            game::AIMotor* bot = SpawnBot(0, k, {spots[k][0], 0, spots[k][1]});
            if (!bot) return false;
            bots.push_back(bot);
        }
        Step(3);
        for (game::AIMotor* bot : bots)
            In(0, [&] {
                bot->SetWeaponOnActive(false);  // armed at once
                return 0;
            });

        // A minute of play: the master's player holds out (the test heals it); the rest is the
        // game's.
        game::CharacterControl* winner = Controller(0)->playingCharacter.Get();
        for (int frame = 0; frame < 60 * 30; ++frame) {
            if (winner) winner->health = winner->healthMax;
            Step();
        }
        // The bots still standing fall to the master's random kill, one every 2 s.
        for (int tries = 0; tries < 20 && Controller(0)->aliveCount > 2; ++tries) {
            In(0, [&] { return Controller(0)->DeathPenalty(); });
            for (int frame = 0; frame < 60; ++frame) {
                if (winner) winner->health = winner->healthMax;
                Step();
            }
        }
        // The second player, if the bots left it standing, falls off the world.
        if (clients[1])
            In(1, [&] {
                if (game::CharacterControl* c = Controller(1)->playingCharacter.Get(); c && c->health > 0)
                    c->TakeDamage(100000, "Other");
                return 0;
            });
        return StepUntil([&] { return !Events(0, "match_end").empty(); }, 10 * 30) &&
               StepUntil([&] { return !Events(1, "match_end").empty(); }, 10 * 30);
    }

    // For a failed run: each client's count, deaths and end panels, the count's and the
    // deaths' trace lines, and the clients' warnings and errors.
    std::string Dump() {
        std::string out;
        for (size_t i = 0; i < traces.size(); ++i) {
            SrealControlSyem* c = clients[i] ? Controller(i) : nullptr;
            out += "client " + std::to_string(i) + ": alive " + std::to_string(c ? c->aliveCount : -1.0f) +
                   ", " + std::to_string(Events(i, "bot_death").size()) + " bot deaths, " +
                   std::to_string(Events(i, "death").size()) + " deaths, " +
                   std::to_string(Events(i, "match_end").size()) + " end panels, end routine " +
                   (c && c->EndRoutineStarted() ? "started" : "not started") + "\n";
            for (auto& e : traces[i])
                if (e.value("kind", "") == "death" || e.value("kind", "") == "alive") out += e.dump() + "\n";
        }
        for (auto& c : clients) {
            int shown = 0;
            if (c)
                for (auto& line : c->Log().Captured())
                    if (line.level >= engine::LogLevel::Warning && shown++ < 30)
                        out += "[client " + c->Label() + "] " + line.text + "\n";
        }
        return out;
    }

    std::vector<game::AIMotor*> bots;
};

TEST(OnlineMatchEnd, OneWinnerAndEveryEndPanelAndTheSameTraceForTheSameSeeds) {
    Match first;
    ASSERT_TRUE(first.Play()) << first.Dump();

    // The master's player is the one left: one end panel per client, one winner.
    std::vector<json> ends;
    for (size_t i = 0; i < 2; ++i) {
        auto e = first.Events(i, "match_end");
        ASSERT_EQ(e.size(), 1u) << "client " << i;
        ends.push_back(e[0]);
    }
    EXPECT_EQ(ends[0]["winner"], true);
    EXPECT_EQ(ends[0]["rank"], 1);
    EXPECT_EQ(ends[0]["caption"], "Winner");
    EXPECT_EQ(ends[1]["winner"], false);
    EXPECT_GE(ends[1]["rank"].get<int>(), 2);
    EXPECT_EQ(first.Controller(0)->aliveCount, 1.0f);
    // Every death, bot or player, took the master's count down by exactly one.
    EXPECT_EQ(first.Events(0, "bot_death").size(), static_cast<size_t>(kBots));
    std::vector<float> counts;
    for (auto& e : first.Events(0, "alive")) counts.push_back(e["count"].get<float>());
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.front(), kCombatants);
    for (size_t k = 1; k < counts.size(); ++k) EXPECT_EQ(counts[k - 1] - counts[k], 1.0f) << "step " << k;
    EXPECT_EQ(counts.back(), 1.0f);
    // The end came from the master's end check, 2 s after the count reached 1.
    EXPECT_NEAR(ends[0]["t"].get<double>(), first.Events(0, "alive").back()["t"].get<double>() + 2.0, 0.1);
    // The bots went for targets.
    EXPECT_FALSE(first.Events(0, "bot_target").empty());

    Match second;
    ASSERT_TRUE(second.Play()) << second.Dump();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        const auto& a = first.traces.at(i);
        const auto& b = second.traces.at(i);
        ASSERT_EQ(a.size(), b.size());
        // Everything but the wall-clock cost of the navigation bake.
        auto simulated = [](json line) {
            if (line.value("kind", "") == "nav_bake") {
                line.erase("ms");
                line.erase("lookupMs");
            }
            return line;
        };
        for (size_t k = 0; k < a.size(); ++k) ASSERT_EQ(simulated(a[k]), simulated(b[k])) << "line " << k;
    }
}

}  // namespace
