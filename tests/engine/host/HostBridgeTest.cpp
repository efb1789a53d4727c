// The host-app bridge: outgoing calls recorded and traced; incoming callbacks delivered at
// the dispatch step to the named object's host-callback method, or logged and dropped.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/host/HostBridge.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Records its calls in order, each with a prefix telling which method ran, so one comparison
// checks the methods, their arguments and their sequence.
class HostReceiver : public Component {
  public:
    std::vector<std::string> got;
    std::vector<Context::Phase> phases;
    void OnGetPicLink(std::string links) {
        got.push_back("links:" + links);
        // Kept so that a test can prove the method ran in the dispatch step and not merely at some
        // point in the frame.
        phases.push_back(Context::Current().CurrentPhase());
    }
    void OnGameEnd() {
        got.push_back("end");
        // A callback posted while delivering waits for the next dispatch.
        HostBridge::Of(Context::Current()).Post("Menu", "OnGetPicLink", std::string("again"));
    }
    // Registered as a host callback but taking an integer. A posted "5" is not converted to fit,
    // so the call finds no match.
    void TakeInt(int32_t v) { got.push_back("int:" + std::to_string(v)); }
    // Callable by name inside the game (delayed calls, messages) and by peers, not by the host.
    void Reload(std::string why) { got.push_back("reload:" + why); }
    void SetWinner(std::string name) { got.push_back("winner:" + name); }
};

// Shares a method name with HostReceiver, so that one post to an object holding both has two
// receivers.
class OtherReceiver : public Component {
  public:
    std::vector<std::string> got;
    void OnGetPicLink(std::string links) { got.push_back(links); }
};

// The kind of registration decides what the host may call. HostCallback opens a method to it,
// while Method and Remote leave Reload and SetWinner closed even though both take one string, as a
// post does.
void RegisterReceivers(TypeRegistry& reg) {
    reg.Component<HostReceiver>("HostReceiver");
    reg.Component<OtherReceiver>("OtherReceiver");
    reg.HostCallback<&HostReceiver::OnGetPicLink>("OnGetPicLink");
    reg.HostCallback<&HostReceiver::OnGameEnd>("OnGameEnd");
    reg.HostCallback<&HostReceiver::TakeInt>("TakeInt");
    reg.Method<&HostReceiver::Reload>("Reload");
    reg.Remote<&HostReceiver::SetWinner>("SetWinner", ReceivePolicy::MasterOnly);
    // Registered by name first and as a host callback afterwards: the later registration counts.
    reg.Method<&OtherReceiver::OnGetPicLink>("OnGetPicLink");
    reg.HostCallback<&OtherReceiver::OnGetPicLink>("OnGetPicLink");
}

}  // namespace

TEST(HostBridge, CallbacksReachTheNamedObjectsMethodAtDispatch) {
    testsupport::TestWorld world(RegisterReceivers);
    Context& ctx = world.AddContext();
    GameObject& menu = ctx.CreateGameObject("Menu");
    auto& receiver = menu.AddComponent<HostReceiver>();
    auto& other = menu.AddComponent<OtherReceiver>();
    other.SetEnabled(false);  // like an engine message: enabled or not
    // Has the same class and methods as the receiver on Menu, so its empty list shows that the
    // object's name selects the target.
    auto& bystander = ctx.CreateGameObject("Lobby").AddComponent<HostReceiver>();

    HostBridge& host = HostBridge::Of(ctx);
    EXPECT_EQ(&HostBridge::Of(ctx), &host);
    EXPECT_EQ(ctx.FindService<HostBridge>()->ServiceName(), "host");
    // True means the post was queued, not that a receiver was found; that is settled at dispatch.
    EXPECT_TRUE(host.Post("Menu", "OnGetPicLink", std::string("a;b;1")));
    EXPECT_TRUE(host.Post("Menu", "OnGameEnd"));
    EXPECT_TRUE(receiver.got.empty());  // never inside the call
    EXPECT_EQ(host.PendingCallbacks(), 2u);

    ctx.StepFrame();
    // "again" is missing here although OnGameEnd has already posted it: the delivery in progress
    // does not pick up new entries.
    EXPECT_EQ(receiver.got, (std::vector<std::string>{"links:a;b;1", "end"}));
    // Two calls were made but one phase is stored, because OnGameEnd records none.
    EXPECT_EQ(receiver.phases, (std::vector<Context::Phase>{Context::Phase::Dispatch}));
    EXPECT_EQ(other.got, (std::vector<std::string>{"a;b;1"}));
    EXPECT_TRUE(bystander.got.empty());
    // There is one entry for each post, not for each method run: two posts led to three calls, and
    // the first entry counts two receivers, the disabled component included.
    ASSERT_EQ(host.Deliveries().size(), 2u);
    EXPECT_TRUE(host.Deliveries()[0].delivered);
    EXPECT_EQ(host.Deliveries()[0].receivers, 2);

    ctx.StepFrame();  // the one posted during delivery
    EXPECT_EQ(receiver.got.back(), "links:again");
}

TEST(HostBridge, UnknownObjectsAndMethodsAreLoggedAndDropped) {
    testsupport::TestWorld world(RegisterReceivers);
    Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);
    auto& receiver = ctx.CreateGameObject("Menu").AddComponent<HostReceiver>();
    GameObject& hidden = ctx.CreateGameObject("Hidden");
    auto& hiddenReceiver = hidden.AddComponent<HostReceiver>();
    // Deactivating the object differs from disabling a component: an inactive object is not found
    // by name, so its callback is dropped.
    hidden.SetActive(false);
    std::vector<nlohmann::json> trace;
    // Each trace line is a complete JSON document and can be parsed by itself. The sink refers to
    // the local vector, which must outlive the calls that write to it.
    ctx.Trace().SetSink([&](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });

    struct Case {
        const char* object;
        const char* method;
        // Empty means a call without an argument, which is not the same as an empty string. It
        // selects the parameter list that the method must have.
        std::optional<std::string> argument;
        const char* logged;
    };
    // Rows are matched to deliveries by index below, so this order is also the posting order. Some
    // rows name a real method with the wrong parameter list, which is logged differently from a
    // method closed to the host.
    const Case cases[] = {
        {"Nobody", "OnGetPicLink", "x", "no active object \"Nobody\""},
        {"Hidden", "OnGetPicLink", "x", "no active object \"Hidden\""},
        {"Menu", "NoSuchMethod", "x", "has no host callback \"NoSuchMethod\""},
        {"Menu", "OnGameEnd", "unexpected", "has no host callback \"OnGameEnd\" taking one string"},
        {"Menu", "OnGetPicLink", std::nullopt, "has no host callback \"OnGetPicLink\" taking no argument"},
        {"Menu", "TakeInt", "5", "has no host callback \"TakeInt\" taking one string"},
        // Methods callable by name but not registered for the host: a master-only remote
        // receiver, and a plain named method with the right argument list.
        {"Menu", "SetWinner", "me", "\"SetWinner\" (a method of that name is not open to the host)"},
        {"Menu", "Reload", "x", "\"Reload\" (a method of that name is not open to the host)"},
    };
    HostBridge& host = HostBridge::Of(ctx);
    // Posting does not look up the object or method, so all eight are queued and then refused in
    // one step.
    for (const Case& c : cases) host.Post(c.object, c.method, c.argument);
    ctx.StepFrame();

    EXPECT_TRUE(receiver.got.empty());
    EXPECT_TRUE(hiddenReceiver.got.empty());
    ASSERT_EQ(host.Deliveries().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Names the row when a check fails, since the loop runs the same expectations for each
        // case.
        SCOPED_TRACE(cases[i].logged);
        EXPECT_FALSE(host.Deliveries()[i].delivered);
        EXPECT_TRUE(ctx.Log().Contains(cases[i].logged));
    }
    int traced = 0;
    for (auto& l : trace)
        if (l["kind"] == "host_callback") {
            EXPECT_EQ(l["delivered"], false);
            // A dropped callback is traced without the text it carried.
            EXPECT_FALSE(l.contains("argument"));
            ++traced;
        }
    // Guards against the checks above passing because no host_callback line was written at all.
    EXPECT_EQ(traced, static_cast<int>(std::size(cases)));
}

TEST(HostBridge, OutgoingCallsAreRecordedTracedAndReachTheOutlet) {
    testsupport::TestWorld world;
    Context& ctx = world.AddContext();
    std::vector<nlohmann::json> trace;
    ctx.Trace().SetSink([&](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
    std::vector<HostCall> outlet;
    // The outlet comes on top of the bridge's own record: the same four calls must show up in
    // both.
    HostBridge::Of(ctx).SetOutlet([&](const HostCall& c) { outlet.push_back(c); });

    // One frame is run first so that the frame stored with a call is 1 and can be told from a
    // default of zero.
    ctx.StepFrame();
    Host::SendItem(5);
    Host::SendStatistic(130, 130);
    Host::SendString("https://example.org/promo");
    Host::OpenURL("https://example.org/page");

    // Both numeric kinds use first, a statistic also uses second, and a string call keeps its
    // payload in text. The trace names them differently: "value" for one number, "values" for a
    // pair.
    const auto& calls = HostBridge::Of(ctx).Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, HostCall::Kind::Item);
    EXPECT_EQ(calls[0].first, 5);
    EXPECT_EQ(calls[0].frame, 1);
    EXPECT_EQ(calls[1].kind, HostCall::Kind::Statistic);
    EXPECT_EQ(calls[1].first, 130);
    EXPECT_EQ(calls[1].second, 130);
    EXPECT_EQ(calls[2].kind, HostCall::Kind::String);
    EXPECT_EQ(calls[2].text, "https://example.org/promo");
    EXPECT_EQ(calls[3].kind, HostCall::Kind::OpenUrl);
    EXPECT_EQ(outlet.size(), 4u);

    std::vector<nlohmann::json> hostCalls;
    for (auto& l : trace)
        if (l["kind"] == "host_call") hostCalls.push_back(l);
    ASSERT_EQ(hostCalls.size(), 4u);
    EXPECT_EQ(hostCalls[0]["call"], "item");
    EXPECT_EQ(hostCalls[0]["value"], 5);
    EXPECT_EQ(hostCalls[1]["values"], nlohmann::json::array({130, 130}));
    EXPECT_EQ(hostCalls[2]["call"], "string");
    EXPECT_EQ(hostCalls[3]["url"], "https://example.org/page");
}

TEST(HostBridge, PostsFromAnotherThreadAndOversizedArgumentsAreRefused) {
    testsupport::TestWorld world(RegisterReceivers);
    Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);
    auto& receiver = ctx.CreateGameObject("Menu").AddComponent<HostReceiver>();
    HostBridge& host = HostBridge::Of(ctx);
    // The posts come from another thread and are accepted, but delivery still happens on the
    // thread that steps the frame.
    std::thread poster([&] {
        for (int i = 0; i < 200; ++i) host.Post("Menu", "OnGetPicLink", std::to_string(i));
    });
    // Joined before the step so that all 200 posts are queued by then; otherwise some could arrive
    // after the dispatch and the count would vary.
    poster.join();
    // One byte over the limit. It is refused at the call and takes no place in the queue, so 200
    // deliveries follow, not 201.
    EXPECT_FALSE(host.Post("Menu", "OnGetPicLink", std::string(HostBridge::kMaxArgumentBytes + 1, 'x')));
    EXPECT_TRUE(ctx.Log().Contains("too long"));
    ctx.StepFrame();
    ASSERT_EQ(receiver.got.size(), 200u);
    // First and last together with the count show that the queue keeps posting order.
    EXPECT_EQ(receiver.got.front(), "links:0");
    EXPECT_EQ(receiver.got.back(), "links:199");

    // The step above emptied the queue, so exactly kMaxPending posts fill it and the next one is
    // turned away. Without that step the earlier 200 would take up room and the limit would be
    // reached sooner.
    for (size_t i = 0; i < HostBridge::kMaxPending; ++i) host.Post("Menu", "OnGetPicLink", std::string("q"));
    EXPECT_FALSE(host.Post("Menu", "OnGetPicLink", std::string("overflow")));
    EXPECT_TRUE(ctx.Log().Contains("queue full"));
}
