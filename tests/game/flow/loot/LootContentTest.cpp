// The shipped loot content: every path the match scenes' loot lists, the crate, the island's
// spawners and the character's drops can ask for is a known template carrying a loot item, and
// each copies cleanly.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "game/flow/loot/LootRoom.h"
#include "game/flow/loot/Paradrop.h"
#include "game/flow/loot/WeaponData.h"
#include "tests/game/flow/loot/LootFixture.h"

namespace {

// One pass collects every loot path into a single set, from the two scenes' controller lists, the
// CharacterControl data of the player template and the lists on the crate itself. Only then is
// each distinct path instantiated in client 0's context and checked for WeaponData, so a path
// named by several sources is tried once.
class LootContentTest : public loottest::LootFixture {};

TEST_F(LootContentTest, EveryListedPathIsALootTemplate) {
    StartOffline();
    std::set<std::string> paths;
    for (const char* scene : {"MainScene", "MainScene_Offline"}) {
        const engine::ContentFile* file = content->Scene(scene);
        ASSERT_NE(file, nullptr) << scene;
        bool marker = false;
        for (const auto& o : file->root.at("objects")) {
            if (o.value("name", std::string()) == "ParadropCanvas") marker = true;
            if (!o.contains("components")) continue;
            for (const auto& c : o.at("components")) {
                std::string type = c.value("type", std::string());
                // Either controller type may hold the lists, so both are accepted; other
                // components of the scene are skipped.
                if (type != "SrealControlSyem" && type != "SingledModeContraled") continue;
                // A missing key reads as an empty array and fails here. That keeps the loops below
                // from passing with nothing to check, and keeps c.at from throwing.
                ASSERT_FALSE(c.value("WeaponList", nlohmann::json::array()).empty()) << scene;
                ASSERT_FALSE(c.value("PropList", nlohmann::json::array()).empty()) << scene;
                // The crate and the bomb the controller makes exist with their components.
                std::string crate = c.value("paradropPre", std::string());
                std::string bomb = c.value("bombPre", std::string());
                ASSERT_TRUE(content->HasTemplate(crate)) << scene << ": " << crate;
                ASSERT_TRUE(content->HasTemplate(bomb)) << scene << ": " << bomb;
                // rfind with start position 0 is a prefix test: it gives 0 for
                // "GameProps/Paradrop/Paradrop" and npos when the prefix is absent or stands
                // further in.
                EXPECT_EQ(crate.rfind("GameProps/Paradrop/", 0), 0u)
                    << "online the name selects the resource";
                for (const auto& p : c.at("WeaponList")) paths.insert(p.get<std::string>());
                for (const auto& p : c.at("PropList")) {
                    std::string path = p.get<std::string>();
                    // This rejects the digit 3 anywhere in the path, so "GameProps/Props/Armour3"
                    // would fail while "GameProps/Props/Armour2" passes. A prop with a 3 in its
                    // name for another reason would fail too.
                    EXPECT_EQ(path.find("3"), std::string::npos)
                        << path << ": level-3 items come only in crates";
                    paths.insert(path);
                }
            }
        }
        EXPECT_TRUE(marker) << scene << " has the crate's marker";
    }
    // The character drops and boxes its vests, helmets and weapons under these paths.
    const engine::ContentFile* body = content->Template("PlayerParts/Character");
    ASSERT_NE(body, nullptr);
    for (const auto& c : body->root.at("object").at("components")) {
        if (c.value("type", std::string()) != "CharacterControl") continue;
        for (const char* list : {"armourPrefabs", "heartPrefabs"}) {
            ASSERT_TRUE(c.contains(list)) << list;
            EXPECT_EQ(c.at(list).size(), 3u) << list << ": one per level";
            for (const auto& p : c.at(list)) paths.insert(p.get<std::string>());
        }
        for (const auto& w : c.value("WeaponList", nlohmann::json::array()))
            paths.insert("GameProps/Weapons/" + w.value("weaponName", std::string()));
    }
    In(0, [&] {
        engine::GameObject* crate = Ctx(0).Instantiate("GameProps/Paradrop/Paradrop");
        ASSERT_NE(crate, nullptr);
        auto* drop = crate->GetComponent<game::Paradrop>();
        EXPECT_EQ(drop->weaponsPos.size(), 4u);
        EXPECT_FALSE(drop->weapons.empty());
        EXPECT_FALSE(drop->props.empty());
        // The crate's own lists join the set after the digit check above, so level-3 items are
        // allowed here but still have to be loot templates.
        for (const auto& t : drop->weapons) paths.insert(t.path);
        for (const auto& t : drop->props) paths.insert(t.path);
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            EXPECT_TRUE(game::loot::IsLootTemplate(path));
            engine::GameObject* item = Ctx(0).Instantiate(path);
            ASSERT_NE(item, nullptr);
            EXPECT_NE(item->GetComponent<game::WeaponData>(), nullptr);
        }
    });
}

}  // namespace
