// The view layer on engine contexts: network instantiation with ids before Awake, remote calls
// through the method registry with sender policies, network destroy, leaving, state mirrors.
#include <gmock/gmock.h>

#include "engine/core/runtime/Context.h"
#include "net/NetworkService.h"
#include "net/RoomHub.h"
#include "tests/support/TestWorld.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace net {
namespace {

// Every context's receivers write here, labelled with their context.
struct Journal {
    std::vector<std::string> lines;
};

class Receiver : public engine::Component {
  public:
    static Journal* journal;
    void Awake() override {
        auto* v = GetComponent<NetworkView>();
        Note("Awake id=" + std::to_string(v->ViewId()) + " mine=" + (v->isMine() ? "1" : "0"));
    }
    void Hit(int32_t damage, std::string who) { Note("Hit " + std::to_string(damage) + " " + who); }
    void Begin(bool on) { Note(std::string("Begin ") + (on ? "1" : "0")); }
    void UpdateHP(float hp) { Note("UpdateHP " + std::to_string(static_cast<int>(hp))); }
    void NotRemote() { Note("NotRemote"); }
    void Note(const std::string& s) { journal->lines.push_back(GetContext().Options().label + ":" + s); }
};
Journal* Receiver::journal = nullptr;

// Takes a hit by leaving the room (or dropping the connection), before the object's other
// components get the call.
class Leaver : public engine::Component {
  public:
    static bool disconnect;
    void Hit(int32_t, std::string) {
        Receiver::journal->lines.push_back(GetContext().Options().label + ":Leave");
        auto* service = NetworkService::Of(GetContext());
        if (disconnect)
            service->Disconnect();
        else
            service->LeaveRoom();
    }
};
bool Leaver::disconnect = false;

// Loads a scene when the master says so.
class SceneSwitch : public engine::Component {
  public:
    void GoTo(std::string scene) { GetContext().LoadScene(scene); }
};

class NetworkViewTest : public ::testing::Test {
  protected:
    NetworkViewTest()
        : world([](engine::TypeRegistry& r) {
              Register(r);
              r.Component<Receiver>("Receiver");
              r.Remote<&Receiver::Hit>("Hit", engine::ReceivePolicy::AnySender);
              r.Remote<&Receiver::Begin>("Begin", engine::ReceivePolicy::MasterOnly);
              r.Remote<&Receiver::UpdateHP>("UpdateHP", engine::ReceivePolicy::ControllerOnly);
              r.Method<&Receiver::NotRemote>("NotRemote");
              r.Component<Leaver>("Leaver");
              r.Remote<&Leaver::Hit>("Hit", engine::ReceivePolicy::AnySender);
              r.Component<SceneSwitch>("SceneSwitch");
              r.Remote<&SceneSwitch::GoTo>("GoTo", engine::ReceivePolicy::MasterOnly);
          }) {
        Receiver::journal = &journal;
        world.Content().AddTemplate(
            "PlayerPrefab/Man",
            nlohmann::json::parse(
                R"({"object": {"components": [{"type": "NetworkView", "observeTransform": true},
                                          {"type": "Receiver"}]}})"));
        world.Content().AddTemplate(
            "Scene/Quitter",
            nlohmann::json::parse(R"({"object": {"components": [{"type": "NetworkView", "viewID": 7},
                                                             {"type": "Leaver"}, {"type": "Receiver"}]}})"));
        for (int i = 0; i < 3; ++i) {
            engine::Context& c = world.AddContext(1, std::to_string(i));
            c.Install(std::make_unique<NetworkService>(c, hub.TransportFactory()));
        }
    }
    ~NetworkViewTest() override { Receiver::journal = nullptr; }

    NetworkService& S(size_t i) { return *NetworkService::Of(world.Ctx(i)); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world.Step();
            hub.Step();
        }
    }
    void JoinAll() {
        for (size_t i = 0; i < 3; ++i) {
            S(i).Session().Connect("v");
            Frame(2);
            if (i == 0)
                S(i).Session().CreateRoom("R", {});
            else
                S(i).Session().JoinRoom("R");
            Frame(2);
            ASSERT_TRUE(S(i).Session().InRoom());
        }
        Frame(2);
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(journal.lines);
        return out;
    }

    RoomHub hub;
    Journal journal;
    testsupport::TestWorld world;
};

TEST_F(NetworkViewTest, InstantiateSetsIdAndOwnerBeforeAwakeAndReachesEveryClient) {
    JoinAll();
    engine::ContextScope scope(world.Ctx(1));
    engine::GameObject* man = S(1).Instantiate("PlayerPrefab/Man", {1, 2, 3}, {});
    ASSERT_NE(man, nullptr);
    EXPECT_THAT(Take(), ElementsAre("1:Awake id=200001 mine=1"));
    Frame(2);
    EXPECT_THAT(Take(), ElementsAre("0:Awake id=200001 mine=0", "2:Awake id=200001 mine=0"));
    NetworkView* copy = S(2).FindView(200001);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->OwnerId(), 2);
    EXPECT_EQ(copy->transform().position(), (engine::Vector3{1, 2, 3}));
    // Unknown templates are refused on the sender's side.
    EXPECT_EQ(S(1).Instantiate("Nowhere/Thing", {}, {}), nullptr);
}

TEST_F(NetworkViewTest, RemoteCallsRunThroughTheRegistryWithSenderPolicies) {
    JoinAll();
    engine::GameObject* man;
    {
        engine::ContextScope scope(world.Ctx(1));
        man = S(1).Instantiate("PlayerPrefab/Man", {}, {});
    }
    Frame(2);
    Take();
    auto& mine = *man->GetComponent<NetworkView>();
    {
        engine::ContextScope scope(world.Ctx(1));
        // All runs on the sender before the call returns; Others does not.
        ASSERT_TRUE(S(1).CallRPC(mine, &Receiver::Hit, RemoteTarget::All, int32_t{30}, std::string("bob")));
        EXPECT_THAT(Take(), ElementsAre("1:Hit 30 bob"));
        ASSERT_TRUE(S(1).CallRPC(mine, &Receiver::UpdateHP, RemoteTarget::Others, 70.0f));
        EXPECT_THAT(Take(), IsEmpty());
        // Master-only receiver sent by a client that is not master: refused everywhere.
        ASSERT_TRUE(S(1).CallRPC(mine, &Receiver::Begin, RemoteTarget::All, true));
        // Not a remote receiver: cannot be sent at all.
        EXPECT_FALSE(S(1).CallRPC(mine, &Receiver::NotRemote, RemoteTarget::All));
    }
    Frame(2);
    EXPECT_THAT(Take(), ElementsAre("0:Hit 30 bob", "0:UpdateHP 70", "2:Hit 30 bob", "2:UpdateHP 70"));
    {
        // The controller-only receiver refuses a client that does not control the view; the
        // master's own view calls pass the master-only receiver.
        engine::ContextScope scope(world.Ctx(2));
        NetworkView* copy = S(2).FindView(mine.ViewId());
        ASSERT_TRUE(S(2).CallRPC(*copy, &Receiver::UpdateHP, RemoteTarget::All, 1.0f));
        EXPECT_FALSE(
            S(2).CallRPC(*copy, "Hit", RemoteTarget::All, {engine::Value(std::string("wrong types"))}));
    }
    {
        engine::ContextScope scope(world.Ctx(0));
        NetworkView* copy = S(0).FindView(mine.ViewId());
        ASSERT_TRUE(S(0).CallRPC(*copy, &Receiver::Begin, RemoteTarget::AllBuffered, true));
        EXPECT_THAT(Take(), ElementsAre("0:Begin 1"));
    }
    Frame(2);
    EXPECT_THAT(Take(), ElementsAre("1:Begin 1", "2:Begin 1"));
}

TEST_F(NetworkViewTest, NetworkDestroyAndLeavingRemoveCopies) {
    JoinAll();
    engine::GameObject* man;
    {
        engine::ContextScope scope(world.Ctx(1));
        man = S(1).Instantiate("PlayerPrefab/Man", {}, {});
        S(1).Instantiate("PlayerPrefab/Man", {}, {});
    }
    Frame(2);
    EXPECT_NE(S(0).FindView(200001), nullptr);
    {
        engine::ContextScope scope(world.Ctx(2));
        EXPECT_FALSE(S(2).Destroy(S(2).FindView(200001)->gameObject()));  // neither owner nor master
    }
    {
        engine::ContextScope scope(world.Ctx(1));
        ASSERT_TRUE(S(1).Destroy(*man));
        EXPECT_TRUE(man->IsDestroyPending());  // gone at the end of this frame
    }
    Frame(2);
    EXPECT_EQ(S(0).FindView(200001), nullptr);
    EXPECT_EQ(S(2).FindView(200001), nullptr);
    EXPECT_NE(S(2).FindView(200002), nullptr);
    // Client 2 leaves: its local copies of network objects go; the others keep theirs.
    {
        engine::ContextScope scope(world.Ctx(2));
        ASSERT_TRUE(S(2).LeaveRoom());
    }
    Frame(2);
    EXPECT_EQ(S(2).FindView(200002), nullptr);
    EXPECT_NE(S(0).FindView(200002), nullptr);
}

// A peer's instantiation this client refuses (unknown template, views that do not match the
// ids sent) leaves no record: the view is neither known nor owned here.
TEST_F(NetworkViewTest, RefusedInstantiationLeavesNoRecord) {
    JoinAll();
    struct Case {
        std::string path;
        std::vector<int32_t> ids;
    } cases[] = {{"Nowhere/Thing", {200001}}, {"PlayerPrefab/Man", {200002, 200003}}};
    for (auto& c : cases) {
        // Sent through the session, past the sender's own template check.
        ASSERT_TRUE(S(1).Session().Instantiate(c.path, c.ids, {}, {}, false)) << c.path;
        Frame(2);
        for (int32_t id : c.ids) {
            EXPECT_FALSE(S(0).Session().IsKnownInstantiated(id)) << c.path << " " << id;
            EXPECT_EQ(S(0).Session().OwnerOf(id), 0) << c.path << " " << id;
            EXPECT_EQ(S(0).FindView(id), nullptr) << c.path << " " << id;
        }
    }
    Take();
}

// A receiver that leaves the room, or disconnects, inside a remote call: the object's other
// components do not get the rest of that call. A scene view, since leaving keeps it.
TEST_F(NetworkViewTest, CallStopsOnceTheReceiverIsNoLongerInTheRoom) {
    std::vector<engine::GameObject*> quitters;
    for (size_t i = 0; i < 3; ++i) {
        engine::ContextScope scope(world.Ctx(i));
        quitters.push_back(world.Ctx(i).Instantiate("Scene/Quitter"));
        ASSERT_NE(quitters.back(), nullptr);
    }
    for (bool disconnect : {false, true}) {
        Leaver::disconnect = disconnect;
        JoinAll();
        Take();
        {
            engine::ContextScope scope(world.Ctx(1));
            ASSERT_TRUE(S(1).CallRPC(*quitters[1]->GetComponent<NetworkView>(), &Leaver::Hit,
                                     RemoteTarget::Others, int32_t{1}, std::string("x")));
        }
        Frame(2);
        EXPECT_THAT(Take(), ElementsAre("0:Leave", "2:Leave")) << disconnect;
        for (size_t i = 0; i < 3; ++i) S(i).Disconnect();
        Frame(2);
    }
    Leaver::disconnect = false;
}

TEST_F(NetworkViewTest, ObservedViewsMirrorTheControllersPose) {
    JoinAll();
    engine::GameObject* man;
    {
        engine::ContextScope scope(world.Ctx(1));
        man = S(1).Instantiate("PlayerPrefab/Man", {}, {});
    }
    Frame(2);
    man->transform().SetPosition({5, 0, -2});
    Frame(6);  // the copy reaches the new pose one sample interval after it arrives
    NetworkView* copy = S(0).FindView(200001);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), (engine::Vector3{5, 0, -2}));
    ASSERT_TRUE(copy->MirroredPose().has_value());
    // A copy's own writes are not sent: only the controller streams.
    copy->transform().SetPosition({9, 9, 9});
    Frame(3);
    EXPECT_EQ(man->transform().position(), (engine::Vector3{5, 0, -2}));
}

// Remote copies move through the samples instead of jumping to each one; the first sample
// still snaps into place.
TEST_F(NetworkViewTest, RemoteCopiesInterpolateBetweenMirrorSamples) {
    JoinAll();
    engine::GameObject* man;
    {
        engine::ContextScope scope(world.Ctx(1));
        man = S(1).Instantiate("PlayerPrefab/Man", {}, {});
        man->transform().SetPosition({10, 0, 0});  // the first mirror carries this pose
    }
    Frame(3);
    NetworkView* copy = S(0).FindView(200001);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), (engine::Vector3{10, 0, 0}));  // snapped
    man->transform().SetPosition({20, 0, 0});
    std::vector<float> xs;
    for (int i = 0; i < 12; ++i) {
        Frame();
        xs.push_back(copy->transform().position().x);
    }
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    EXPECT_TRUE(std::any_of(xs.begin(), xs.end(), [](float x) { return x > 10.5f && x < 19.5f; }))
        << "the copy jumped from sample to sample";
    EXPECT_EQ(xs.back(), 20.0f);
    EXPECT_EQ(copy->MirroredPose()->position, (engine::Vector3{20, 0, 0}));
}

// A call whose method id the receiver's table does not hold, or whose arguments do not fit
// the method the id names, is dropped and logged; nothing runs.
TEST_F(NetworkViewTest, UnknownMethodIdsAndWrongArgumentsAreDroppedAndLogged) {
    JoinAll();
    engine::GameObject* man;
    {
        engine::ContextScope scope(world.Ctx(1));
        man = S(1).Instantiate("PlayerPrefab/Man", {}, {});
    }
    Frame(2);
    Take();
    const engine::MethodInfo* hit = world.Registry().FindByPointer(&Receiver::Hit);
    ASSERT_NE(hit, nullptr);
    world.Ctx(0).Log().SetCapture(true);
    int32_t view = man->GetComponent<NetworkView>()->ViewId();
    uint16_t outside = static_cast<uint16_t>(world.Registry().RemoteMethodCount());
    ASSERT_TRUE(S(1).Session().SendRpc(view, outside, RemoteTarget::Others, {}, false));
    ASSERT_TRUE(S(1).Session().SendRpc(view, hit->remoteId, RemoteTarget::Others, {1.5f}, false));
    ASSERT_TRUE(S(1).Session().SendRpc(view, hit->remoteId, RemoteTarget::Others,
                                       {int32_t{3}, std::string("ok")}, false));
    Frame(2);
    EXPECT_THAT(Take(), ElementsAre("0:Hit 3 ok", "2:Hit 3 ok"));
    EXPECT_TRUE(world.Ctx(0).Log().Contains("unknown method id " + std::to_string(outside)));
    EXPECT_TRUE(
        world.Ctx(0).Log().Contains("Hit on view " + std::to_string(view) + " dropped: wrong argument list"));
}

// The master switches scenes and creates an object in the new scene's first frame; a client
// gets the switch and the creation in one batch. The creation waits until the client's new
// scene is active and started, instead of landing in the old scene and going with it.
TEST_F(NetworkViewTest, ObjectsCreatedForTheNextSceneSurviveTheClientsActivation) {
    world.Content().AddScene("Wait", nlohmann::json::parse(R"({"objects": [
        {"name": "switch", "components": [{"type": "NetworkView", "viewID": 9}, {"type": "SceneSwitch"}]}]})"));
    world.Content().AddScene("Match", nlohmann::json::parse(R"({"objects": [{"name": "ground"}]})"));
    for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(world.Ctx(i).LoadSceneNow("Wait"));
    JoinAll();
    engine::GameObject* sw = nullptr;
    for (auto* g : world.Ctx(0).RootObjects())
        if (g->name() == "switch") sw = g;
    ASSERT_NE(sw, nullptr);
    {
        engine::ContextScope scope(world.Ctx(0));
        ASSERT_TRUE(S(0).CallRPC(*sw->GetComponent<NetworkView>(), &SceneSwitch::GoTo, RemoteTarget::All,
                                 std::string("Match")));
    }
    world.Ctx(0).StepFrame();  // the master activates Match
    ASSERT_EQ(world.Ctx(0).ActiveScene().name, "Match");
    engine::GameObject* crate;
    {
        engine::ContextScope scope(world.Ctx(0));
        crate = S(0).InstantiateRoomObject("PlayerPrefab/Man", {4, 0, 4}, {});  // the match's first frame
        ASSERT_NE(crate, nullptr);
    }
    world.Ctx(0).StepFrame();
    hub.Step();  // the switch and the creation reach the clients in one batch
    Frame(4);
    int32_t id = crate->GetComponent<NetworkView>()->ViewId();
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(world.Ctx(i).ActiveScene().name, "Match") << i;
        NetworkView* copy = S(i).FindView(id);
        ASSERT_NE(copy, nullptr) << "client " << i << " lost the object with the old scene";
        EXPECT_EQ(copy->transform().position(), (engine::Vector3{4, 0, 4})) << i;
    }
}

}  // namespace
}  // namespace net
