// Bot display names: library lines, the active lists, the refill, the language's list and the
// player's own name.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/flow/profile/NameLibrarySystem.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using game::NameLibrarySystem;

// Four small libraries whose names tell their library and line apart.
std::shared_ptr<engine::ContentLibrary> SmallLibraries() {
    // The libraries differ in length on purpose: 3, 4, 2 and 5 names. One line number can
    // therefore be in range for one list and past the end of another, which is what the expected
    // heads below rely on.
    auto content = std::make_shared<engine::ContentLibrary>();
    content->AddText("names/China", "C0\nC1\nC2");
    // Carriage returns end each line and the text closes with a line break, yet this library has
    // to count as exactly four names, E0 to E3.
    content->AddText("names/English", "E0\r\nE1\r\nE2\r\nE3\r\n");
    content->AddText("names/Korea", "K0\n\nK1");
    content->AddText("names/Japan", "J0\nJ1\nJ2\nJ3\nJ4");
    // The component gets its libraries by these keys, and each value is the path a text was added
    // under. The spelling jaPanNameLibrary belongs to the key and has to stay as it is.
    content->AddTemplate("NameLibrary", {{"object",
                                          {{"name", "NameLibrary"},
                                           {"components",
                                            {{{"type", "NameLibrarySystem"},
                                              {"chinaNameLibrary", "names/China"},
                                              {"englishNameLibrary", "names/English"},
                                              {"koreaNameLibrary", "names/Korea"},
                                              {"jaPanNameLibrary", "names/Japan"}}}}}}});
    return content;
}

// The game's own libraries, as the scenes name them.
std::shared_ptr<engine::ContentLibrary> GameLibraries() {
    std::shared_ptr<engine::ContentLibrary> content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
    // The template goes on top of the loaded content, because Create() instantiates by the name
    // "NameLibrary" whichever content the test passed in.
    content->AddTemplate("NameLibrary", {{"object",
                                          {{"name", "NameLibrary"},
                                           {"components",
                                            {{{"type", "NameLibrarySystem"},
                                              {"chinaNameLibrary", "data/ChinaNameLibrary"},
                                              {"englishNameLibrary", "data/EnglishNameLibrary"},
                                              {"koreaNameLibrary", "data/KoreaNameLibrary"},
                                              {"jaPanNameLibrary", "data/JapanNameLibrary"}}}}}}});
    return content;
}

// Holds one world with one context and builds the name library on request. Creation is a separate
// step from construction so that a test can set prefs or script random numbers before the lists
// are filled.
struct NameWorld {
    explicit NameWorld(std::shared_ptr<engine::ContentLibrary> content)
        : world(game::RegisterGameTypes, std::move(content)), ctx(world.AddContext()) {
        // Captured log lines can be searched with Contains(), which the tests for missing and
        // complete libraries depend on.
        ctx.Log().SetCapture(true);
    }
    // Creates the library object; the fill's line numbers may be scripted first.
    NameLibrarySystem& Create(std::vector<int> fillDraws = {}) {
        // The script has to be in place before Instantiate, because creating the object already
        // draws the line numbers for the first fill. Without an argument the fill stays
        // unscripted.
        ctx.Random().ScriptInts(std::move(fillDraws));
        engine::GameObject* object = ctx.Instantiate("NameLibrary");
        // An ASSERT_ macro returns from a void function and would not compile here, where a
        // reference is returned, so the check is an EXPECT_.
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<NameLibrarySystem>();
    }
    // Declared before ctx because members are initialised in declaration order and ctx refers to a
    // context that world creates.
    testsupport::TestWorld world;
    engine::Context& ctx;
};

// Feeds SplitLines raw texts and compares the whole result. A line holding nothing but blanks is
// dropped, while a name with a blank at its end keeps it, so the function may not simply trim each
// line.
TEST(NameLibrarySystem, LibraryLinesDropCarriageReturnsAndBlankLines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Li\nWang", {"Li", "Wang"}},
        {"Li\r\nWang\r\n", {"Li", "Wang"}},
        {"\n\nLi\n\n\nWang\n\n", {"Li", "Wang"}},
        {"Li\r\n\r\n  \r\nWang", {"Li", "Wang"}},
        {"John \nMary Ann", {"John ", "Mary Ann"}},  // inner and trailing blanks are part of a name
        {"", {}},
        {"\r\n\n", {}},
    };
    for (const Case& c : cases) {
        // PrintToString writes the line breaks as escapes, so a failing case can be recognised in
        // the output.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(NameLibrarySystem::SplitLines(c.text), c.lines);
    }
}

// Each of the 50 draws picks one position in all four lists at once. A number past a library's end
// gives that library's last line, so differing lengths neither shorten a list nor leave a gap in
// it.
TEST(NameLibrarySystem, OneLineNumberServesAllFourListsAndShortLibrariesGiveTheirLastLine) {
    NameWorld w(SmallLibraries());
    // 50 draws at creation; the first four scripted, the rest past every library's end.
    std::vector<int> draws = {0, 1, 3, 2999};
    // Keeps the four numbers given above and appends 46 times 2999, one draw for each remaining
    // position.
    draws.resize(50, 2999);
    NameLibrarySystem& names = w.Create(draws);

    EXPECT_EQ(NameLibrarySystem::Instance(), &names);
    // The sizes are fatal checks because head() below reads four elements without looking at the
    // length.
    ASSERT_EQ(names.chinaNameActiveList.size(), 50u);
    ASSERT_EQ(names.englishNameActiveList.size(), 50u);
    ASSERT_EQ(names.koreaNameActiveList.size(), 50u);
    ASSERT_EQ(names.jaPanNameActiveList.size(), 50u);
    auto head = [](const std::vector<std::string>& list) {
        return std::vector<std::string>(list.begin(), list.begin() + 4);
    };
    EXPECT_EQ(head(names.chinaNameActiveList), (std::vector<std::string>{"C0", "C1", "C2", "C2"}));
    EXPECT_EQ(head(names.englishNameActiveList), (std::vector<std::string>{"E0", "E1", "E3", "E3"}));
    // The blank line of the Korean library is no name: line 1 is K1.
    EXPECT_EQ(head(names.koreaNameActiveList), (std::vector<std::string>{"K0", "K1", "K1", "K1"}));
    EXPECT_EQ(head(names.jaPanNameActiveList), (std::vector<std::string>{"J0", "J1", "J3", "J4"}));
    EXPECT_EQ(names.jaPanNameActiveList.back(), "J4");
}

// Checks the stored language against the list a name is taken from. Besides Chinese and Japanese,
// every value tried here ends at the English list, and so does an absent one.
TEST(NameLibrarySystem, TheLanguageChoosesTheList) {
    struct Case {
        const char* stored;  // nullptr: "LanguageType" absent
        // A pointer to member lets one loop body read the expected list of any case through
        // names.*c.list.
        std::vector<std::string> NameLibrarySystem::*list;
    };
    // The lower-case "japanese" is a case of its own: the comparison respects case, so it falls
    // back to English.
    const Case cases[] = {
        {"Chinese", &NameLibrarySystem::chinaNameActiveList},
        {"Japanese", &NameLibrarySystem::jaPanNameActiveList},
        {"English", &NameLibrarySystem::englishNameActiveList},
        {"Russian", &NameLibrarySystem::englishNameActiveList},
        {"Vietnamese", &NameLibrarySystem::englishNameActiveList},
        {"japanese", &NameLibrarySystem::englishNameActiveList},
        {nullptr, &NameLibrarySystem::englishNameActiveList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        // A new world per case gives full lists again, so one call leaves 49 names, and no stored
        // language carries over to the case without one.
        NameWorld w(SmallLibraries());
        if (c.stored) engine::PlayerPrefs::SetString("LanguageType", c.stored);
        NameLibrarySystem& names = w.Create();
        // This has to be a copy, since the call below erases the drawn entry from the list itself.
        const std::vector<std::string> before = names.*c.list;
        // The call draws an index into the chosen list: with 7 scripted it returns the eighth
        // name.
        w.ctx.Random().ScriptInts({7});
        const std::string name = names.GetNameBySystemLanguage();

        EXPECT_EQ(name, before[7]);
        std::vector<std::string> expected = before;
        expected.erase(expected.begin() + 7);
        EXPECT_EQ(names.*c.list, expected) << "the drawn name leaves its list";
        EXPECT_EQ(names.nameActiveCount, 49);
        // The other lists stay full (the Korean list is never chosen).
        for (auto list : {&NameLibrarySystem::chinaNameActiveList, &NameLibrarySystem::englishNameActiveList,
                          &NameLibrarySystem::koreaNameActiveList, &NameLibrarySystem::jaPanNameActiveList}) {
            if (list != c.list) {
                EXPECT_EQ((names.*list).size(), 50u);
            }
        }
    }
}

// Pins the point at which the lists are refilled. The 45th call still finds 6 names and takes one
// of them; the next finds 5 and fills first.
TEST(NameLibrarySystem, FortyFiveNamesPerFillThenARefill) {
    NameWorld w(GameLibraries());
    NameLibrarySystem& names = w.Create();
    for (int call = 1; call <= 45; ++call) {
        const std::string name = names.GetNameBySystemLanguage();
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(names.nameActiveCount, 50 - call);
        EXPECT_EQ(names.englishNameActiveList.size(), static_cast<size_t>(50 - call));
    }
    EXPECT_EQ(names.nameActiveCount, 5);

    // The 46th call finds 5 left: all four lists are filled afresh, then one name is taken.
    std::vector<int> refill(50, 0);
    refill[3] = 1;
    refill.push_back(3);  // the name's index in the new list
    w.ctx.Random().ScriptInts(refill);
    const std::string name = names.GetNameBySystemLanguage();
    EXPECT_EQ(names.nameActiveCount, 49);
    EXPECT_EQ(names.englishNameActiveList.size(), 49u);
    EXPECT_EQ(names.chinaNameActiveList.size(), 50u);
    EXPECT_EQ(names.koreaNameActiveList.size(), 50u);
    EXPECT_EQ(names.jaPanNameActiveList.size(), 50u);
    const std::vector<std::string> english =
        NameLibrarySystem::SplitLines(*w.ctx.Content().Text("data/EnglishNameLibrary"));
    EXPECT_EQ(name, english[1]);
    EXPECT_EQ(names.englishNameActiveList, std::vector<std::string>(49, english[0]));
}

TEST(NameLibrarySystem, GameLibrariesGiveNoEmptyOrCarriageReturnNames) {
    NameWorld w(GameLibraries());
    NameLibrarySystem& names = w.Create();
    for (const char* path : {"data/ChinaNameLibrary", "data/EnglishNameLibrary", "data/KoreaNameLibrary",
                             "data/JapanNameLibrary"}) {
        SCOPED_TRACE(path);
        const std::string* text = w.ctx.Content().Text(path);
        ASSERT_NE(text, nullptr);
        EXPECT_GE(NameLibrarySystem::SplitLines(*text).size(), 1u);
    }
    // 200 calls run through several fills: calls 46, 91, 136 and 181 each refill the lists, so
    // names from five fills are looked at.
    for (int i = 0; i < 200; ++i) {
        const std::string name = names.GetNameBySystemLanguage();
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos);
    }
    EXPECT_FALSE(w.ctx.Log().Contains("Name library"));
}

// A drawn name equal to the stored PlayerName costs a second draw, whose number is appended, so
// that a bot does not show the player's exact name.
TEST(NameLibrarySystem, ThePlayersOwnNameGetsANumber) {
    NameWorld w(SmallLibraries());
    NameLibrarySystem& names = w.Create({1, 2});  // English list starts E1, E2, ...
    engine::PlayerPrefs::SetString("PlayerName", "E1");

    // Index 0 takes E1, which matches the player, and 37 is appended to give "E137". E1 then
    // leaves the list, so index 0 of the next call is E2 and needs no number.
    w.ctx.Random().ScriptInts({0, 37});
    EXPECT_EQ(names.GetNameBySystemLanguage(), "E137");
    w.ctx.Random().ScriptInts({0});
    EXPECT_EQ(names.GetNameBySystemLanguage(), "E2") << "other names come back as they are";
}

// One missing text empties its own list alone. The other three still fill from a single line, so
// 50 entries of C0 stand in the Chinese list.
TEST(NameLibrarySystem, AMissingLibraryIsLoggedAndGivesNoNameInsteadOfCrashing) {
    auto content = std::make_shared<engine::ContentLibrary>();
    content->AddText("names/China", "C0");
    content->AddTemplate("NameLibrary", {{"object",
                                          {{"name", "NameLibrary"},
                                           {"components",
                                            {{{"type", "NameLibrarySystem"},
                                              {"chinaNameLibrary", "names/China"},
                                              {"englishNameLibrary", "names/Nowhere"},
                                              {"koreaNameLibrary", "names/China"},
                                              {"jaPanNameLibrary", "names/China"}}}}}}});
    NameWorld w(content);
    NameLibrarySystem& names = w.Create();
    EXPECT_TRUE(w.ctx.Log().Contains("names/Nowhere"));
    EXPECT_TRUE(names.englishNameActiveList.empty());
    EXPECT_EQ(names.GetNameBySystemLanguage(), "");
    EXPECT_TRUE(w.ctx.Log().Contains("no name to give"));
    // The language is read at each call and not at creation, so changing it now moves the next
    // draw to the Chinese list.
    engine::PlayerPrefs::SetString("LanguageType", "Chinese");
    EXPECT_EQ(names.GetNameBySystemLanguage(), "C0");
}

TEST(NameLibrarySystem, InstanceClearsWhenDestroyed) {
    NameWorld w(SmallLibraries());
    NameLibrarySystem& names = w.Create();
    ASSERT_EQ(NameLibrarySystem::Instance(), &names);
    // Destroy takes effect when the frame is stepped. After that the names reference is dangling,
    // so the last check goes through the static Instance().
    w.ctx.Destroy(names.gameObject());
    w.ctx.StepFrame();
    EXPECT_EQ(NameLibrarySystem::Instance(), nullptr);
}

}  // namespace
