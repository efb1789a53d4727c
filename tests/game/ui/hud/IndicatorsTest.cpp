// The older health and fuel bars, read from the character and its car each frame, and the HUD's
// auto-fire toggle writing the playing character's switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Toggle.h"
#include "game/GameTypes.h"
#include "game/character/CarControl.h"
#include "game/character/CharacterControl.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "game/ui/hud/Indicators.h"
#include "tests/game/ui/hud/HudOnlyContent.h"
#include "tests/support/TestWorld.h"

namespace {

using game::CarControl;
using game::CharacterControl;
using game::Indicators;

// Small worlds are built around one scene, public fields on characters, cars or match controllers
// are changed, and the tests look at what the HUD shows or writes. The bar tests use BarsWorld and
// must step a frame before a change to health, driving or currCar reaches the scroll bars. The
// toggle tests use AutoFireWorld and check the switch right after SetIsOn, because the toggle's
// listener runs inside that call. Both fixtures own their world, so every case starts from a
// freshly loaded scene.
constexpr float kUntouched = 0.2f;  // a scroll bar's size before anything sets it

// The older bars as a scene would carry them: the fuel bar inside the fuel panel, which starts
// shown so that hiding it is observable.
std::shared_ptr<engine::ContentLibrary> OlderHudContent() {
    // The three string fields are object paths that start at the root "Bars", so renaming or
    // moving a child means changing the path that points to it.
    auto content = std::make_shared<engine::ContentLibrary>();
    content->AddScene("OlderHud", nlohmann::json::parse(R"({"objects": [
        {"name": "Bars", "components": [
            {"type": "Indicators", "healthBar": "Bars/HealthBar", "fuelBar": "Bars/FuelUI/FuelBar",
             "fuelUI": "Bars/FuelUI"}],
         "children": [
            {"name": "HealthBar", "components": [{"type": "Scrollbar"}]},
            {"name": "FuelUI", "children": [{"name": "FuelBar", "components": [{"type": "Scrollbar"}]}]}]}]})"));
    return content;
}

struct BarsWorld {
    // withCharacter false leaves the scene without anything tagged "Player".
    explicit BarsWorld(bool withCharacter = true)
        : world(game::RegisterGameTypes, OlderHudContent()), ctx(world.AddContext()) {
        ctx.Log().SetCapture(true);
        // A constructor cannot use the ASSERT macros, which return from the function. A failed
        // load is therefore recorded, but the test body still runs.
        EXPECT_TRUE(ctx.LoadSceneNow("OlderHud"));
        bars = ctx.FindObjectOfType<Indicators>();
        EXPECT_NE(bars, nullptr);
        // The character joins after the scene has loaded but before any frame has run, so the bars
        // can find it on their first frame. The lookup goes by the tag, not by the object's name.
        if (withCharacter) {
            engine::GameObject& object = ctx.CreateGameObject("LocalPlayer1001");
            object.SetTag("Player");
            character = &object.AddComponent<CharacterControl>();
        }
    }
    CarControl& AddCar(const std::string& name, float fuel) {
        CarControl& car = ctx.CreateGameObject(name).AddComponent<CarControl>();
        car.fuel = fuel;
        return car;
    }
    float HealthSize() const { return bars->healthBar->size(); }
    float FuelSize() const { return bars->fuelBar->size(); }
    bool FuelShown() const { return bars->fuelUI->activeSelf(); }
    // Both the level and the text must match, so an informational line that mentions the same word
    // does not count as a warning.
    bool Warned(const std::string& part) const {
        for (const engine::LogLine& line : ctx.Log().Captured())
            if (line.level == engine::LogLevel::Warning && line.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Declared before ctx, because members are initialised in declaration order and ctx refers to
    // a context that this world creates.
    testsupport::TestWorld world;
    engine::Context& ctx;
    Indicators* bars = nullptr;
    CharacterControl* character = nullptr;
};

TEST(Indicators, BarsFollowTheCharacterState) {
    // None leaves currCar null, Older points it at an object with a CarControl, and
    // WithoutOlderScript points it at an object that has none.
    enum class Car { None, Older, WithoutOlderScript };
    struct Case {
        const char* name;
        float health;
        bool driving;
        Car car;
        float fuel;
        float healthSize;
        bool fuelShown;
        float fuelSize;
    };
    // Sizes are the value over 100, with health held between 0 and 1: 37.5 gives 0.375, 150 gives
    // 1 and -20 gives 0. The fuel panel shows when the character is driving and its car has a
    // CarControl; otherwise it is hidden and the fuel bar keeps its size. The empty tank row tells
    // a written 0 from an untouched 0.2.
    const Case cases[] = {
        {"full health on foot", 100, false, Car::None, 0, 1.0f, false, kUntouched},
        {"wounded on foot", 37.5f, false, Car::None, 0, 0.375f, false, kUntouched},
        {"next to a car, not in it", 80, false, Car::Older, 60, 0.8f, false, kUntouched},
        {"driving", 80, true, Car::Older, 60, 0.8f, true, 0.6f},
        {"driving on an empty tank", 80, true, Car::Older, 0, 0.8f, true, 0.0f},
        {"driving with no car known", 80, true, Car::None, 0, 0.8f, false, kUntouched},
        {"driving a car without the older script", 80, true, Car::WithoutOlderScript, 0, 0.8f, false,
         kUntouched},
        {"health above the bar", 150, false, Car::None, 0, 1.0f, false, kUntouched},
        {"dead", -20, false, Car::None, 0, 0.0f, false, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, since the kUntouched expectations hold only while nothing has
        // set the fuel bar before.
        BarsWorld w;
        w.character->health = c.health;
        w.character->driving = c.driving;
        if (c.car == Car::Older) w.character->currCar = &w.AddCar("Car7", c.fuel).gameObject();
        if (c.car == Car::WithoutOlderScript) w.character->currCar = &w.ctx.CreateGameObject("Car8");
        w.world.Step();
        EXPECT_FLOAT_EQ(w.HealthSize(), c.healthSize);
        EXPECT_EQ(w.FuelShown(), c.fuelShown);
        EXPECT_FLOAT_EQ(w.FuelSize(), c.fuelSize);
        EXPECT_EQ(w.bars->Player.Get(), &w.character->gameObject());
        EXPECT_EQ(w.bars->playrScrpt.Get(), w.character);
    }
}

// The bar holds its own reference to a car in carcontrScrpt and looks at the character's currCar
// again only when that reference is empty, either because the driver got out or because the car
// was destroyed.
TEST(Indicators, KeepsTheCarItTookUntilTheCharacterLeavesIt) {
    BarsWorld w;
    CarControl& first = w.AddCar("Car1", 80);
    CarControl& second = w.AddCar("Car2", 20);
    w.character->driving = true;
    w.character->currCar = &first.gameObject();
    w.world.Step();
    EXPECT_FLOAT_EQ(w.FuelSize(), 0.8f);

    // Another car noticed mid-drive does not switch the bar; the taken car's fuel is read live.
    w.character->currCar = &second.gameObject();
    // The first car now has 50 and the second 20, so a size of 0.5 shows both that the first car
    // is kept and that its fuel is not a stored copy. A switch would give 0.2.
    first.fuel = 50;
    w.world.Step();
    EXPECT_EQ(w.bars->carcontrScrpt.Get(), &first);
    EXPECT_FLOAT_EQ(w.FuelSize(), 0.5f);

    // Leaving the car clears the reference. currCar still points at the second car, so driving
    // again takes that one and shows 20 / 100 = 0.2.
    w.character->driving = false;
    w.world.Step();
    EXPECT_FALSE(w.FuelShown());
    EXPECT_EQ(w.bars->carcontrScrpt.Get(), nullptr);

    w.character->driving = true;
    w.world.Step();
    EXPECT_TRUE(w.FuelShown());
    EXPECT_EQ(w.bars->carcontrScrpt.Get(), &second);
    EXPECT_FLOAT_EQ(w.FuelSize(), 0.2f);

    // The taken car destroyed under the driver: the next car known is taken instead.
    CarControl& third = w.AddCar("Car3", 90);
    w.character->currCar = &third.gameObject();
    engine::Destroy(&second.gameObject());
    // Two frames are allowed, so the test does not fix which of them drops the destroyed car and
    // takes the third.
    w.world.Step(2);
    EXPECT_EQ(w.bars->carcontrScrpt.Get(), &third);
    EXPECT_FLOAT_EQ(w.FuelSize(), 0.9f);
}

TEST(Indicators, WithoutACharacterTheBarsStayAsTheyAre) {
    {
        BarsWorld w(/*withCharacter=*/false);
        engine::GameObject& untagged = w.ctx.CreateGameObject("Someone");
        // Health 10 would set the bar to 0.1, so a size still at 0.2 shows that an untagged
        // character is ignored.
        untagged.AddComponent<CharacterControl>().health = 10;
        w.world.Step(3);
        EXPECT_TRUE(w.Warned("Player"));
        EXPECT_EQ(w.bars->playrScrpt.Get(), nullptr);
        EXPECT_FLOAT_EQ(w.HealthSize(), kUntouched);
        // The panel starts shown, and with no character it is not even hidden.
        EXPECT_TRUE(w.FuelShown());
    }
    {
        // Tagged "Player" but not a character (a legacy controller, say).
        BarsWorld w(/*withCharacter=*/false);
        w.ctx.CreateGameObject("Legacy").SetTag("Player");
        w.world.Step();
        EXPECT_TRUE(w.Warned("Player"));
        EXPECT_FLOAT_EQ(w.HealthSize(), kUntouched);
    }
    {
        // The character destroyed after the bars found it.
        BarsWorld w;
        w.character->health = 40;
        w.world.Step();
        EXPECT_FLOAT_EQ(w.HealthSize(), 0.4f);
        engine::Destroy(&w.character->gameObject());
        w.world.Step(3);
        // The reference reads null once the character is gone, yet the bar keeps its last 0.4
        // instead of falling to 0.
        EXPECT_EQ(w.bars->playrScrpt.Get(), nullptr);
        EXPECT_FLOAT_EQ(w.HealthSize(), 0.4f);
    }
}

// The HUD template's auto-fire toggle, whose content listener calls AutoFire.
struct AutoFireWorld {
    AutoFireWorld() : world(game::RegisterGameTypes, uitest::HudOnlyContent()), ctx(world.AddContext()) {
        ctx.Log().SetCapture(true);
        EXPECT_TRUE(ctx.LoadSceneNow("HudOnly"));
        // The panel is fetched through Instance after the scene has loaded and run a frame. The
        // tests use hud and its toggle directly from then on.
        world.Step();
        hud = game::GameOnThePadPanel::Instance().Get();
        EXPECT_TRUE(hud && hud->autoFire);
    }
    game::SrealControlSyem& AddOnlineController() {
        return ctx.CreateGameObject("SrealControlSyem").AddComponent<game::SrealControlSyem>();
    }
    game::SingledModeContraled& AddOfflineController() {
        return ctx.CreateGameObject("SingledModeContraled").AddComponent<game::SingledModeContraled>();
    }
    CharacterControl& AddCharacter() {
        return ctx.CreateGameObject("Player").AddComponent<CharacterControl>();
    }
    testsupport::TestWorld world;
    engine::Context& ctx;
    game::GameOnThePadPanel* hud = nullptr;
};

TEST(GameOnThePadPanelAutoFire, TheToggleSetsThePlayingCharactersSwitch) {
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online controller" : "offline controller");
        AutoFireWorld w;
        // The toggle has to start on, so that the first SetIsOn(false) is a real change of value.
        ASSERT_TRUE(w.hud->autoFire->isOn());
        // One branch is cast to the shared base so that the conditional has a single type; the
        // other branch then converts by itself.
        game::MatchControllerBase& controller =
            online ? static_cast<game::MatchControllerBase&>(w.AddOnlineController())
                   : w.AddOfflineController();
        CharacterControl& character = w.AddCharacter();
        controller.playingCharacter = &character;

        w.hud->autoFire->SetIsOn(false);
        EXPECT_FALSE(character.autoFire);
        w.hud->autoFire->SetIsOn(true);
        EXPECT_TRUE(character.autoFire);

        // The handler reads the toggle, not a flip of the character's own value.
        w.hud->autoFire->SetIsOnWithoutNotify(false);
        w.hud->AutoFire();
        w.hud->AutoFire();
        EXPECT_FALSE(character.autoFire);
    }
}

TEST(GameOnThePadPanelAutoFire, TheOnlineControllerIsAskedFirst) {
    AutoFireWorld w;
    game::SrealControlSyem& online = w.AddOnlineController();
    game::SingledModeContraled& offline = w.AddOfflineController();
    CharacterControl& onlineCharacter = w.AddCharacter();
    CharacterControl& offlineCharacter = w.AddCharacter();
    offline.playingCharacter = &offlineCharacter;

    // The online controller has no playing character: the switch changes nothing, even though
    // the offline one has.
    w.hud->autoFire->SetIsOn(false);
    // A character's switch starts true, so true here means that nothing was written. The offline
    // controller is no fallback while an online one exists.
    EXPECT_TRUE(offlineCharacter.autoFire);

    online.playingCharacter = &onlineCharacter;
    // The toggle was left off above, so it goes on first to make the following off a change again.
    w.hud->autoFire->SetIsOn(true);
    w.hud->autoFire->SetIsOn(false);
    EXPECT_FALSE(onlineCharacter.autoFire);
    EXPECT_TRUE(offlineCharacter.autoFire);
}

TEST(GameOnThePadPanelAutoFire, WithoutAControllerOrACharacterNothingChanges) {
    AutoFireWorld w;
    CharacterControl& bystander = w.AddCharacter();
    w.world.Step();  // the bystander starts before any controller exists, so it registers with none

    w.hud->autoFire->SetIsOn(false);  // no controller at all
    EXPECT_TRUE(bystander.autoFire);

    game::SrealControlSyem& controller = w.AddOnlineController();
    w.hud->autoFire->SetIsOn(true);
    w.hud->autoFire->SetIsOn(false);  // a controller with no playing character
    EXPECT_TRUE(bystander.autoFire);

    // The playing character gone: its controller's reference reads null.
    CharacterControl& character = w.AddCharacter();
    controller.playingCharacter = &character;
    engine::Destroy(&character.gameObject());
    w.world.Step();
    w.hud->autoFire->SetIsOn(true);
    EXPECT_EQ(controller.playingCharacter.Get(), nullptr);

    // The controller itself gone.
    controller.playingCharacter = &bystander;
    engine::Destroy(&controller.gameObject());
    w.world.Step();
    w.hud->autoFire->SetIsOn(false);
    EXPECT_TRUE(bystander.autoFire);
}

}  // namespace
