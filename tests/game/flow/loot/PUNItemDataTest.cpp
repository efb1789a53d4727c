// PUNItemData: the owner of the item's view removes it on DestroyThisThing, only when the
// sender owns a character; the item outlives a scene load into the match and goes when the
// lobby or the loading scene is loaded.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "game/flow/loot/PUNItemData.h"
#include "game/flow/startup/RPCSender.h"
#include "tests/game/flow/loot/LootFixture.h"

namespace {

using engine::Vector3;
using game::PUNItemData;

// Sends DestroyThisThing from a chosen client and looks for the item's view on both, then loads
// scenes over a local item. The item template is registered in the constructor, after the base
// fixture has created the content it is added to.
class PUNItemDataTest : public loottest::LootFixture {
  protected:
    PUNItemDataTest() {
        content->AddTemplate("LootTest/LegacyItem", nlohmann::json::parse(R"({"object": {"name": "LegacyItem",
            "components": [{"type": "NetworkView"}, {"type": "PUNItemData"}]}})"));
    }
    // The sender looks up its own copy of the view, which must still exist because it is used
    // without a null check. The steps afterwards carry the call through the hub to both clients.
    void Send(size_t from, int view) {
        In(from, [&] {
            net::NetworkView* v = Service(from).FindView(view);
            game::RPCSender::CallRPC(v, v->gameObject().GetComponent<PUNItemData>(),
                                     &PUNItemData::DestroyThisThing, RemoteTarget::All);
        });
        Step(4);
    }
};

TEST_F(PUNItemDataTest, RemovedByItsOwnerForAPlayerWithACharacter) {
    StartOnline(2);
    int view = In(0, [&] {
        return Service(0)
            .InstantiateRoomObject("LootTest/LegacyItem", {0, 0, 0}, engine::Quaternion::identity())
            ->GetComponent<net::NetworkView>()
            ->ViewId();
    });
    // The room object has to reach client 1 before Send looks it up there.
    Step(3);
    Send(1, view);
    // The refused call comes first, so the same item is still there for the accepted one.
    EXPECT_NE(In(1, [&] { return Service(1).FindView(view); }), nullptr) << "client 1 owns no character yet";
    In(1, [&] {
        Service(1).Instantiate("LootTest/Character", Vector3{9, 0, 9}, engine::Quaternion::identity());
    });
    Step(3);
    Send(1, view);
    EXPECT_EQ(In(0, [&] { return Service(0).FindView(view); }), nullptr);
    EXPECT_EQ(In(1, [&] { return Service(1).FindView(view); }), nullptr);
}

TEST_F(PUNItemDataTest, GoesWhenTheLobbyIsLoaded) {
    StartOffline();
    engine::GameObject* item = In(0, [&] { return Ctx(0).Instantiate("LootTest/LegacyItem"); });
    ASSERT_NE(item, nullptr);
    Step(1);
    // The loaded scene has no LegacyItem of its own, so the one counted below can only be the item
    // made before the load.
    In(0, [&] { Ctx(0).LoadScene("LootTest_SrealControlSyem"); });
    Step(2);
    EXPECT_EQ(Named(0, "LegacyItem").size(), 1u) << "kept across the load";
    In(0, [&] { Ctx(0).LoadScene("BeginScene"); });
    Step(3);
    EXPECT_TRUE(Named(0, "LegacyItem").empty());
}

}  // namespace
