// The method registry's handles and its remote-call table: ids in registration order, one
// fingerprint per table, receivers grouped by name and parameters across classes, and calls
// through a handle that check the component's class.
#include <gtest/gtest.h>

#include "engine/core/runtime/Context.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Hits {
    std::vector<std::string> lines;
};

class Gun : public Component {
  public:
    void Fire(int32_t n) { GetContext().Slot<Hits>().lines.push_back("Gun.Fire " + std::to_string(n)); }
    void Reload() {}
};
class Turret : public Component {
  public:
    void Fire(int32_t n) { GetContext().Slot<Hits>().lines.push_back("Turret.Fire " + std::to_string(n)); }
    void Fire(float) {}
};

void RegisterInOrder(TypeRegistry& r, bool swapped) {
    r.Component<Gun>("Gun");
    r.Component<Turret>("Turret");
    r.Method<&Gun::Reload>("Reload");  // not remote: no id
    if (swapped) {
        r.Remote<static_cast<void (Turret::*)(int32_t)>(&Turret::Fire)>("Fire", ReceivePolicy::AnySender);
        r.Remote<&Gun::Fire>("Fire", ReceivePolicy::AnySender);
    } else {
        r.Remote<&Gun::Fire>("Fire", ReceivePolicy::AnySender);
        r.Remote<static_cast<void (Turret::*)(int32_t)>(&Turret::Fire)>("Fire", ReceivePolicy::AnySender);
    }
    r.Remote<static_cast<void (Turret::*)(float)>(&Turret::Fire)>("Fire", ReceivePolicy::MasterOnly);
}

TEST(TypeRegistryTest, RemoteTableIdsFollowRegistrationOrderAndTheFingerprintFollowsTheTable) {
    TypeRegistry a, b, swapped;
    RegisterInOrder(a, false);
    RegisterInOrder(b, false);
    RegisterInOrder(swapped, true);
    ASSERT_EQ(a.RemoteMethodCount(), 3u);
    const MethodInfo* gunFire = a.FindByPointer(&Gun::Fire);
    ASSERT_NE(gunFire, nullptr);
    EXPECT_EQ(gunFire->remoteId, 0);
    EXPECT_EQ(a.RemoteMethod(0), gunFire);
    EXPECT_EQ(a.RemoteMethod(3), nullptr);
    EXPECT_EQ(a.FindByPointer(&Gun::Reload)->remoteId, MethodInfo::NoRemoteId);
    EXPECT_EQ(a.RemoteTableHash(), b.RemoteTableHash());
    EXPECT_NE(a.RemoteTableHash(), swapped.RemoteTableHash());
    // Registering again keeps the table as it was.
    RegisterInOrder(b, false);
    EXPECT_EQ(b.RemoteMethodCount(), 3u);
    EXPECT_EQ(a.RemoteTableHash(), b.RemoteTableHash());
    // Receivers of one name and parameter list form one group; the float overload is apart.
    auto siblings = a.RemoteSiblings(*gunFire);
    ASSERT_EQ(siblings.size(), 2u);
    EXPECT_EQ(siblings[1]->remoteId, 1);
    EXPECT_EQ(a.RemoteSiblings(*a.RemoteMethod(2)).size(), 1u);
}

TEST(TypeRegistryTest, CallThroughAHandleRunsOnlyOnTheMethodsClass) {
    testsupport::TestWorld world([](TypeRegistry& r) { RegisterInOrder(r, false); });
    Context& ctx = world.AddContext();
    GameObject& g = ctx.CreateGameObject("armed");
    Gun& gun = g.AddComponent<Gun>();
    Turret& turret = g.AddComponent<Turret>();
    const MethodInfo& gunFire = *world.Registry().FindByPointer(&Gun::Fire);
    Value seven(int32_t{7});
    EXPECT_TRUE(ctx.CallMethod(gun, gunFire, std::span<const Value>(&seven, 1), false));
    EXPECT_FALSE(ctx.CallMethod(turret, gunFire, std::span<const Value>(&seven, 1), false));
    Value wrong(std::string("x"));
    EXPECT_FALSE(ctx.CallMethod(gun, gunFire, std::span<const Value>(&wrong, 1), false));
    EXPECT_EQ(ctx.Slot<Hits>().lines, std::vector<std::string>{"Gun.Fire 7"});
}

}  // namespace
