// The host-app bridge: item codes, the two log formats, what reaches the engine's bridge, and
// the host's callbacks reaching (or not) a named scene object.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/runtime/Context.h"
#include "engine/host/HostBridge.h"
#include "game/GameTypes.h"
#include "game/flow/startup/SendToAndroid.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::HostBridge;
using engine::HostCall;
using game::SendToAndroid;

// Stands in for the scene components that receive the host's callbacks.
class CallbackReceiver : public engine::Component {
  public:
    // The by-value string parameter is part of the match: a post reaches this method only when it
    // carries a string, which is then moved into the list.
    void ToGetSetingMode(std::string mode) { modes.push_back(std::move(mode)); }
    void OnGameEnd() { ++gameEnds; }
    std::vector<std::string> modes;
    int gameEnds = 0;
};

// Passed to TestWorld as its registration hook. Posts name their target method by string, so each
// receiver method needs its own HostCallback entry besides the component's registration.
void RegisterAll(engine::TypeRegistry& reg) {
    game::RegisterGameTypes(reg);
    reg.Component<CallbackReceiver>("CallbackReceiver");
    reg.HostCallback<&CallbackReceiver::ToGetSetingMode>("ToGetSetingMode");
    reg.HostCallback<&CallbackReceiver::OnGameEnd>("OnGameEnd");
}

class SendToAndroidTest : public ::testing::Test {
  protected:
    // The members declared below are already built when this body runs, so ctx is usable here.
    // Capture starts before any test body, so InfoLines() sees the lines of every bridge call a
    // test makes.
    SendToAndroidTest() { ctx.Log().SetCapture(true); }
    // Keeps the Info lines in log order and drops other levels, so a warning or error does not
    // disturb an exact comparison.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const auto& line : ctx.Log().Captured())
            if (line.level == engine::LogLevel::Info) out.push_back(line.text);
        return out;
    }
    // Must stay declared before ctx: members are initialised in declaration order, and ctx is a
    // reference obtained from this world.
    testsupport::TestWorld world{RegisterAll};
    engine::Context& ctx = world.AddContext();
};

TEST_F(SendToAndroidTest, ItemCodesFollowTheHostTable) {
    const SendToAndroid& s = SendToAndroid::Instance();
    const std::pair<const char*, int> table[] = {
        {"MenuScene", s.MenuScene},
        {"OptionScene", s.OptionScene},
        {"ShopScene", s.ShopScene},
        {"UpgradeScene", s.UpgradeScene},
        {"SelectLevelScene", s.SelectLevelScene},
        {"GameScene", s.GameScene},
        {"PauseScene", s.PauseScene},
        {"MissionFailScene", s.MissionFailScene},
        {"MissionCompleteScene", s.MissionCompleteScene},
        {"BattleModeBtn", s.BattleModeBtn},
        {"MissionModeBtn", s.MissionModeBtn},
        {"SurvivalModeBtn", s.SurvivalModeBtn},
        {"PauseBtn", s.PauseBtn},
        {"ResumeBtn", s.ResumeBtn},
        {"BackBtn", s.BackBtn},
        {"RestartBtn", s.RestartBtn},
        {"RankBtn", s.RankBtn},
        {"FreeCoinBtn", s.FreeCoinBtn},
        {"DoubleCoinBtn", s.DoubleCoinBtn},
        {"EscapeBtn", s.EscapeBtn},
        {"MoreBtn", s.MoreBtn},
    };
    // Paired with the table by index. The codes are not contiguous: entry 15 (RestartBtn) is 15,
    // entry 16 (RankBtn) jumps to 20, and the last goes from 23 to 25, so a code cannot be derived
    // from its position.
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 25};
    // Stops the test on a length mismatch, since the loop indexes both arrays with the table's
    // size.
    ASSERT_EQ(std::size(table), std::size(expected));
    for (size_t i = 0; i < std::size(table); ++i) EXPECT_EQ(table[i].second, expected[i]) << table[i].first;
}

TEST_F(SendToAndroidTest, OneBridgePerContextKeptForItsLife) {
    SendToAndroid* first = &SendToAndroid::Instance();
    EXPECT_EQ(&SendToAndroid::Instance(), first);
    engine::Context& other = world.AddContext(2);
    // Instance() takes no argument and follows the current context, so the scope has to be in
    // place before the second lookup.
    engine::ContextScope scope(other);
    EXPECT_NE(&SendToAndroid::Instance(), first);
}

TEST_F(SendToAndroidTest, CallsAreLoggedAsTheHostExpectsAndAllReachTheEngineBridge) {
    std::vector<HostCall> outlet;
    HostBridge::Of(ctx).SetOutlet([&](const HostCall& c) { outlet.push_back(c); });
    auto& s = SendToAndroid::Instance();
    s.SendToAndroidWithItemInfo(s.DoubleCoinBtn);
    s.SendToAndroidWithStatisticInfo(120, 120);
    s.SendToAndroidWithStatisticInfo(0, 7);
    s.SendToAndroidWithStringInfo("https://example.invalid/promo?a=1");

    // Four calls give three lines, because the string call logs nothing. The two statistic numbers
    // are joined without a separator: 120 and 120 give "120120", 0 and 7 give "07".
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{"Call Android : 22", "Call Android : 120120", "Call Android : 07"}));
    // The link appears in no log line at any level.
    EXPECT_FALSE(ctx.Log().Contains("example.invalid"));

    // Unlike the log, the bridge's record and the outlet both hold the string call, and the record
    // keeps the two statistic numbers apart.
    const auto& calls = HostBridge::Of(ctx).Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, HostCall::Kind::Item);
    EXPECT_EQ(calls[0].first, 22);
    EXPECT_EQ(calls[1].kind, HostCall::Kind::Statistic);
    EXPECT_EQ(calls[1].first, 120);
    EXPECT_EQ(calls[1].second, 120);
    EXPECT_EQ(calls[3].kind, HostCall::Kind::String);
    EXPECT_EQ(calls[3].text, "https://example.invalid/promo?a=1");
    EXPECT_EQ(outlet.size(), 4u);
}

TEST_F(SendToAndroidTest, CallsAreTracedAsHostCalls) {
    std::vector<nlohmann::json> events;
    ctx.Trace().SetSink([&](const std::string& line) {
        auto j = nlohmann::json::parse(line);
        // Other trace kinds pass through the same sink. The empty default lets an event without a
        // kind be skipped instead of throwing.
        if (j.value("kind", "") == "host_call") events.push_back(j);
    });
    SendToAndroid::Instance().SendToAndroidWithItemInfo(SendToAndroid::Instance().RankBtn);
    SendToAndroid::Instance().SendToAndroidWithStatisticInfo(3, 4);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["value"], 20);
    // An item call traces a single "value", a statistic call an ordered "values" array.
    EXPECT_EQ(events[1]["values"], nlohmann::json::array({3, 4}));
}

TEST_F(SendToAndroidTest, HostCallbacksReachTheNamedObjectAtDispatchOnly) {
    auto& receiver = ctx.CreateGameObject("LoadMain").AddComponent<CallbackReceiver>();
    // Same component type on another object: it shows that the object name picks the receiver, not
    // the type.
    auto& bystander = ctx.CreateGameObject("Other").AddComponent<CallbackReceiver>();
    auto& bridge = HostBridge::Of(ctx);

    // True here means the post was accepted. Delivery happens in StepFrame(), as the still empty
    // list below shows.
    EXPECT_TRUE(bridge.Post("LoadMain", "ToGetSetingMode", std::string("multiple")));
    EXPECT_TRUE(bridge.Post("LoadMain", "OnGameEnd"));
    EXPECT_TRUE(receiver.modes.empty());  // never inside the post
    ctx.StepFrame();

    EXPECT_EQ(receiver.modes, std::vector<std::string>{"multiple"});
    EXPECT_EQ(receiver.gameEnds, 1);
    EXPECT_TRUE(bystander.modes.empty());
    EXPECT_EQ(bystander.gameEnds, 0);
}

TEST_F(SendToAndroidTest, CallbacksToUnknownObjectsOrMethodsAreLoggedAndDropped) {
    auto& receiver = ctx.CreateGameObject("LoadMain").AddComponent<CallbackReceiver>();
    auto& bridge = HostBridge::Of(ctx);
    bridge.Post("LoadMain", "NoSuchMethod", std::string("x"));
    bridge.Post("NoSuchObject", "ToGetSetingMode", std::string("multiple"));
    // The right name with the wrong argument list is no receiver either.
    bridge.Post("LoadMain", "ToGetSetingMode");
    // The reverse mismatch: OnGameEnd takes no argument, so a post carrying a string does not
    // match it.
    bridge.Post("LoadMain", "OnGameEnd", std::string("unexpected"));
    ctx.StepFrame();

    EXPECT_TRUE(receiver.modes.empty());
    EXPECT_EQ(receiver.gameEnds, 0);
    const auto& deliveries = bridge.Deliveries();
    // Failed posts are recorded too. Without this size check an empty record would let the loop
    // below pass without testing anything.
    ASSERT_EQ(deliveries.size(), 4u);
    for (const auto& d : deliveries)
        EXPECT_FALSE(d.delivered) << d.callback.object << "." << d.callback.method;
    EXPECT_TRUE(ctx.Log().Contains("NoSuchMethod"));
    EXPECT_TRUE(ctx.Log().Contains("NoSuchObject"));
}

}  // namespace
