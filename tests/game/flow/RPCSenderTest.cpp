// The remote-call sender: offline it runs the receiver at once (no view needed); in a room it
// reaches the target group, the sender included or not as the group says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/NumberText.h"
#include "game/flow/startup/RPCSender.h"
#include "tests/game/flow/StartupFlowFixture.h"

namespace {

using game::RPCSender;

// A receiver with one method per argument list the sender offers.
class Probe : public engine::Component {
  public:
    std::vector<std::string> got;
    void Zero() { got.push_back("Zero"); }
    void One(float v) { got.push_back("One " + engine::FormatFloat(v)); }
    void Two(bool b, const std::string& s) { got.push_back("Two " + std::to_string(b) + " " + s); }
    void Three(int a, int b, bool c) { got.push_back("Three " + std::to_string(a + b) + std::to_string(c)); }
    void Four(float f, int i, engine::Vector3 v, engine::Quaternion q) {
        got.push_back("Four " + engine::FormatFloat(f + v.x + q.w) + " " + std::to_string(i));
    }
    void Five(int a, int b, int c, int d, std::string e) {
        got.push_back("Five " + std::to_string(a + b + c + d) + e);
    }
    void Six(float a, float b, float c, float d, float e, float f) {
        got.push_back("Six " + engine::FormatFloat(a + b + c + d + e + f));
    }
    void ByNameOnly() { got.push_back("ByNameOnly"); }
    void NeverRegistered() { got.push_back("NeverRegistered"); }
};

class RPCSenderTest : public flowtest::StartupFlowFixture {
  protected:
    RPCSenderTest() {
        registry.Component<Probe>("Probe");
        using P = engine::ReceivePolicy;
        registry.Remote<&Probe::Zero>("Zero", P::AnySender);
        registry.Remote<&Probe::One>("One", P::AnySender);
        registry.Remote<&Probe::Two>("Two", P::AnySender);
        registry.Remote<&Probe::Three>("Three", P::AnySender);
        registry.Remote<&Probe::Four>("Four", P::AnySender);
        registry.Remote<&Probe::Five>("Five", P::AnySender);
        registry.Remote<&Probe::Six>("Six", P::AnySender);
        // Callable by name, but not a remote-call receiver.
        registry.Method<&Probe::ByNameOnly>("ByNameOnly");
        content->AddScene(
            "Arena", {{"objects",
                       {{{"name", "Relay"},
                         {"components", {{{"type", "NetworkView"}, {"viewID", 7}}, {{"type", "Probe"}}}}}}}});
    }

    Probe& ProbeOf(size_t client) { return *clients.at(client)->FindObjectOfType<Probe>(); }
    net::NetworkView* ViewOf(size_t client) {
        return clients.at(client)->FindObjectOfType<net::NetworkView>();
    }

    // `count` clients in one room; client 0 created it and is the master.
    void JoinRoom(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            engine::Context& ctx = AddClient();
            ctx.LoadSceneNow("Arena");
            Service(i).Session().Connect("test");
        }
        ASSERT_TRUE(StepUntil([&] { return Service(0).Session().InLobby(); }, 30));
        Service(0).Session().CreateRoom("R", {100, true, true});
        ASSERT_TRUE(StepUntil([&] { return Service(0).Session().InRoom(); }, 30));
        for (size_t i = 1; i < count; ++i) {
            ASSERT_TRUE(StepUntil([&] { return Service(i).Session().InLobby(); }, 30));
            Service(i).Session().JoinRoom("R");
            ASSERT_TRUE(StepUntil([&] { return Service(i).Session().InRoom(); }, 30));
        }
        Step(3);
    }
    // Sends from `client` (made current for the call).
    template <class F>
    void From(size_t client, F send) {
        engine::ContextScope s(*clients.at(client));
        send(ProbeOf(client), ViewOf(client));
    }
};

TEST_F(RPCSenderTest, OfflineRunsTheReceiverAtOnceWithoutAView) {
    engine::Context& ctx = AddClient(false);
    ctx.LoadSceneNow("Arena");
    Probe& p = ProbeOf(0);
    using T = RemoteTarget;
    RPCSender::CallRPC(nullptr, &p, &Probe::Zero, T::All);
    RPCSender::CallRPC(nullptr, &p, &Probe::One, T::Others, 3);  // an int literal for a float parameter
    RPCSender::CallRPC(nullptr, &p, &Probe::Two, T::MasterClient, true, "x");
    RPCSender::CallRPC(nullptr, &p, &Probe::Three, T::AllBuffered, 1, 2, false);
    RPCSender::CallRPC(nullptr, &p, &Probe::Four, T::OthersBuffered, 0.5f, 4, engine::Vector3{1, 0, 0},
                       engine::Quaternion::identity());
    RPCSender::CallRPC(nullptr, &p, &Probe::Five, T::All, 1, 2, 3, 4, "e");
    RPCSender::CallRPC(nullptr, &p, &Probe::Six, T::All, 1, 1, 1, 1, 1, 1.5f);
    EXPECT_EQ(p.got, (std::vector<std::string>{"Zero", "One 3", "Two 1 x", "Three 30", "Four 2.5 4",
                                               "Five 10e", "Six 6.5"}));

    // Only remote-call receivers can be sent, offline as online.
    RPCSender::CallRPC(nullptr, &p, &Probe::ByNameOnly, T::All);
    RPCSender::CallRPC(nullptr, &p, &Probe::NeverRegistered, T::All);
    EXPECT_EQ(p.got.size(), 7u);
    EXPECT_TRUE(ctx.Log().Contains("\"ByNameOnly\" is not registered as a remote-call receiver"));
    EXPECT_TRUE(ctx.Log().Contains("a method is not registered as a remote-call receiver"));
}

TEST_F(RPCSenderTest, TargetGroupsInARoomOfThree) {
    JoinRoom(3);
    struct Case {
        size_t sender;
        RemoteTarget target;
        std::vector<int> runs;  // how often each client ran it
    };
    const std::vector<Case> cases = {
        {0, RemoteTarget::All, {1, 1, 1}},          {1, RemoteTarget::All, {1, 1, 1}},
        {0, RemoteTarget::Others, {0, 1, 1}},       {2, RemoteTarget::Others, {1, 1, 0}},
        {0, RemoteTarget::MasterClient, {1, 0, 0}}, {1, RemoteTarget::MasterClient, {1, 0, 0}},
        {1, RemoteTarget::AllBuffered, {1, 1, 1}},  {1, RemoteTarget::OthersBuffered, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sender " + std::to_string(c.sender) + " target " + std::to_string(int(c.target)));
        for (size_t i = 0; i < 3; ++i) ProbeOf(i).got.clear();
        bool ranAtOnce = false;
        From(c.sender, [&](Probe& p, net::NetworkView* view) {
            RPCSender::CallRPC(view, &p, &Probe::Two, c.target, true, "hi");
            ranAtOnce = !p.got.empty();
        });
        // The sender's own run (All, AllBuffered, MasterClient as master) happens inside the call.
        EXPECT_EQ(ranAtOnce, c.runs[c.sender] == 1);
        Step(4);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(static_cast<int>(ProbeOf(i).got.size()), c.runs[i]) << "client " << i;
            for (auto& g : ProbeOf(i).got) EXPECT_EQ(g, "Two 1 hi");
        }
    }

    // A call with no arguments travels as an empty list; a late joiner gets the buffered ones.
    From(0, [](Probe& p, net::NetworkView* view) {
        RPCSender::CallRPC(view, &p, &Probe::Zero, RemoteTarget::AllBuffered);
    });
    Step(4);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ProbeOf(i).got.back(), "Zero");
    engine::Context& late = AddClient();
    late.LoadSceneNow("Arena");
    Service(3).Session().Connect("test");
    ASSERT_TRUE(StepUntil([&] { return Service(3).Session().InLobby(); }, 30));
    Service(3).Session().JoinRoom("R");
    ASSERT_TRUE(StepUntil([&] { return Service(3).Session().InRoom(); }, 30));
    Step(4);
    // Client 1's buffered calls were relayed but not kept: it neither was master nor controlled
    // the view, and the room replays only calls whose stamp shows that standing.
    EXPECT_EQ(ProbeOf(3).got, (std::vector<std::string>{"Zero"})) << "only the master's buffered call";
}

TEST_F(RPCSenderTest, InARoomARemoteCallNeedsAView) {
    JoinRoom(1);
    From(0, [](Probe& p, net::NetworkView*) {
        RPCSender::CallRPC(nullptr, &p, &Probe::Zero, RemoteTarget::All);
    });
    EXPECT_TRUE(ProbeOf(0).got.empty());
    EXPECT_TRUE(clients[0]->Log().Contains("no network view for \"Zero\""));
}

}  // namespace
