// Content loading (fields, defaults, references, errors) and the math helpers' semantics.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runtime/Context.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Test component with fields of the kinds that content can fill: numbers, text, a vector, lists,
// references and a template. Most defaults are neither zero nor empty, so a test can tell a field
// that kept its default from one that was cleared.
class Configured : public Component {
  public:
    int count = 7;
    float speed = 1.5f;
    std::string title = "default";
    Vector3 offset{1, 1, 1};
    std::vector<int> waves{150, 60};
    // Narrower than the whole numbers JSON can carry, which lets a test check that -1 is refused
    // rather than stored as 255.
    uint8_t grade = 0;
    std::vector<Ref<GameObject>> targets;
    Ref<GameObject> target;
    Ref<Configured> peer;
    Template prefab;
};

// Binds the field names used in the JSON below to the members. A name that isn't bound here is
// reported as an unknown field, so a new member needs its own entry before content can set it.
void Register(TypeRegistry& reg) {
    reg.Component<Configured>("Configured")
        .Field("count", &Configured::count)
        .Field("speed", &Configured::speed)
        .Field("title", &Configured::title)
        .Field("offset", &Configured::offset)
        .Field("waves", &Configured::waves)
        .Field("grade", &Configured::grade)
        .Field("targets", &Configured::targets)
        .Field("target", &Configured::target)
        .Field("peer", &Configured::peer)
        .Field("prefab", &Configured::prefab);
}

// googletest builds a new fixture for each test, so every test gets its own world and content
// library and can reuse paths such as "Props/Crate". Log capture is switched on before the test
// body because several tests look for error text in the log.
struct Content : ::testing::Test {
    testsupport::TestWorld world{Register};
    Context* ctx = nullptr;
    void SetUp() override {
        ctx = &world.AddContext();
        ctx->Log().SetCapture(true);
    }
};

}  // namespace

TEST_F(Content, FieldsAbsentFromDataKeepDefaultsAndReferencesResolveByPath) {
    world.Content().AddScene("S", nlohmann::json::parse(R"({"objects": [
        {"name": "Canvas", "children": [{"name": "Panel", "components": [{"type": "Configured", "title": "p"}]}]},
        {"name": "Ctrl", "position": [0, 5, 0], "components": [{"type": "Configured", "count": 3,
            "target": "Canvas/Panel", "peer": "Canvas/Panel", "prefab": "GameProps/Weapons/AKM"}]}]})"));
    ASSERT_TRUE(ctx->LoadSceneNow("S"));
    GameObject* ctrl = ctx->Find("Ctrl");
    ASSERT_NE(ctrl, nullptr);
    auto* c = ctrl->GetComponent<Configured>();
    EXPECT_EQ(c->count, 3);
    EXPECT_FLOAT_EQ(c->speed, 1.5f);
    EXPECT_EQ(c->waves, (std::vector<int>{150, 60}));
    ASSERT_TRUE(c->target);
    EXPECT_EQ(c->target->name(), "Panel");
    // The path names an object, and the reference picks the component of the field's type on it.
    // The title "p" shows that it is Panel's component and not Ctrl's own.
    ASSERT_TRUE(c->peer);
    EXPECT_EQ(c->peer->title, "p");
    // No template is registered under this path in this world and the scene still loads, so a
    // Template field keeps the path without requiring its target to exist.
    EXPECT_EQ(c->prefab.path, "GameProps/Weapons/AKM");
    EXPECT_EQ(ctrl->transform().position(), (Vector3{0, 5, 0}));
}

TEST_F(Content, MalformedContentNamesFileAndFieldAndLeavesNothingBehind) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // The oversized numbers are chosen to show wrapping or overflow. 4294967297 is 2^32 + 1 and
    // would wrap to 1 in 32 bits, 3000000000 is above the int maximum of 2147483647, and 1e39 and
    // -4e38 lie beyond the float limit of about 3.4e38. For lists the message also gives the index
    // of the bad entry, as in "[1]".
    const Case cases[] = {
        {R"({"objects": [{"name": "x", "components": [{"type": "Configured", "count": "many"}]}]})",
         "Configured.count: expected a whole number"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Configured", "nope": 1}]}]})",
         "Configured.nope: unknown field"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Nothing"}]}]})",
         "Nothing: unknown component type"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Configured", "target": "No/Such"}]}]})",
         "no object at path \"No/Such\""},
        {R"({"objects": [{"name": "x", "layer": 40}]})", "layer: must be 0..31"},
        // Numbers the field cannot hold are refused, not wrapped or made infinite.
        {R"({"objects": [{"name": "x", "components": [{"type": "Configured", "count": 4294967297}]}]})",
         "Configured.count: whole number out of range"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Configured", "grade": -1}]}]})",
         "Configured.grade: whole number out of range 0..255"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Configured", "waves": [1, 3000000000]}]}]})",
         "Configured.waves: [1]: whole number out of range"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Configured", "speed": 1e39}]}]})",
         "Configured.speed: number out of range"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Configured", "offset": [0, -4e38, 0]}]}]})",
         "Configured.offset: number out of range"},
        {R"({"objects": [{"name": "x", "position": [0, 1e300, 0]}]})", "position: number out of range"},
        // A reference that does not resolve names its object and field too.
        {R"({"objects": [{"name": "x", "components": [{"type": "Configured", "targets": ["x", "No/Such"]}]}]})",
         "Configured.targets: [1]: no object at path \"No/Such\""},
    };
    for (const Case& tc : cases) {
        // The file is handed straight to BuildObjects without being added to the library, so the
        // name expected in the error is the one given here.
        ContentFile file{"scenes/Broken.json", nlohmann::json::parse(tc.json)};
        std::string error;
        auto roots = ctx->BuildObjects(file, nullptr, {}, &error);
        EXPECT_TRUE(roots.empty()) << tc.json;
        EXPECT_NE(error.find("scenes/Broken.json"), std::string::npos) << error;
        EXPECT_NE(error.find(tc.expected), std::string::npos) << error;
        // Some cases fail on a component or reference of "x", so whatever was built of the object
        // by then has to be removed again.
        EXPECT_EQ(ctx->Find("x"), nullptr);
    }
}

TEST_F(Content, TemplateInstancesInScenesTakeOverrides) {
    world.Content().AddTemplate(
        "Props/Crate",
        nlohmann::json::parse(
            R"({"object": {"name": "Crate", "tag": "Loot", "components": [{"type": "Configured", "count": 1}],
            "children": [{"name": "Lid"}]}})"));
    // The raw string needs the J delimiter because the name "Crate (1)" contains a closing
    // parenthesis followed by a quote, which would end a plain R"( literal early.
    world.Content().AddScene("S", nlohmann::json::parse(R"J({"objects": [
        {"template": "Props/Crate", "name": "Crate (1)", "position": [3, 0, 0],
         "components": [{"type": "Configured", "speed": 9}]},
        {"name": "Looker", "components": [{"type": "Configured", "target": "Crate (1)/Lid"}]}]})J"));
    ASSERT_TRUE(ctx->LoadSceneNow("S"));
    GameObject* crate = ctx->Find("Crate (1)");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->tag(), "Loot");
    // The scene's Configured entry is merged into the component from the template instead of
    // adding a second one: count 1 comes from the template, speed 9 from the scene, and the object
    // still has a single Configured.
    auto* c = crate->GetComponent<Configured>();
    EXPECT_EQ(c->count, 1);
    EXPECT_FLOAT_EQ(c->speed, 9);
    EXPECT_EQ(crate->GetComponents<Configured>().size(), 1u);
    // The path starts with the name given in the scene, "Crate (1)", not the template's own
    // "Crate", and goes on into a child that exists in the template alone.
    EXPECT_EQ(ctx->Find("Looker")->GetComponent<Configured>()->target->name(), "Lid");
}

TEST_F(Content, TemplateCyclesFailAtOnceNamingTheTemplate) {
    // Two self-inclusions per level would build 2^depth objects before a depth limit noticed.
    world.Content().AddTemplate(
        "Loop/Twice",
        nlohmann::json::parse(
            R"({"object": {"name": "T", "children": [{"template": "Loop/Twice"}, {"template": "Loop/Twice"}]}})"));
    world.Content().AddTemplate(
        "Loop/A",
        nlohmann::json::parse(R"({"object": {"name": "A", "children": [{"template": "Loop/B"}]}})"));
    // This cycle runs through two templates, with an unnamed object between B and its reference to
    // A, so comparing a template with its direct children would not find it.
    world.Content().AddTemplate(
        "Loop/B", nlohmann::json::parse(
                      R"({"object": {"name": "B", "children": [{"children": [{"template": "Loop/A"}]}]}})"));
    for (const char* path : {"Loop/Twice", "Loop/A"}) {
        size_t before = ctx->ObjectCount();
        // Without clearing, "itself" logged for the first path would satisfy the check for the
        // second.
        ctx->Log().ClearCaptured();
        EXPECT_EQ(ctx->Instantiate(path), nullptr) << path;
        EXPECT_TRUE(ctx->Log().Contains("itself")) << path;
        EXPECT_TRUE(ctx->Log().Contains(path)) << path;
        // An equal count shows that no partly built object of the cycle is left behind.
        EXPECT_EQ(ctx->ObjectCount(), before) << path;
    }
}

TEST_F(Content, UnnamedTemplateInASceneResolvesItsOwnReferences) {
    // The copy is named after the template path; references inside the template still
    // resolve against its own objects.
    world.Content().AddTemplate(
        "Props/Crate", nlohmann::json::parse(
                           R"({"object": {"components": [{"type": "Configured", "target": "Lid", "peer": ""}],
            "children": [{"name": "Lid"}]}})"));
    world.Content().AddScene("S", nlohmann::json::parse(R"({"objects": [{"template": "Props/Crate"}]})"));
    ASSERT_TRUE(ctx->LoadSceneNow("S")) << ctx->Log().Captured().size();
    // Neither the template nor the scene gives a name, so the object takes the last part of
    // "Props/Crate".
    GameObject* crate = ctx->Find("Crate");
    ASSERT_NE(crate, nullptr);
    auto* c = crate->GetComponent<Configured>();
    ASSERT_TRUE(c->target);
    EXPECT_EQ(c->target->name(), "Lid");
    // A reference may lead back to its own holder: peer sits on the template's root and resolves
    // to that same component.
    EXPECT_EQ(c->peer.Get(), c);
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Each axis reads back in 0..360, so -90 returns as 270 and a full turn as 0. The {10, 20, 30}
    // case mixes all three axes, so it passes only while Euler and EulerAngles agree on the
    // rotation order.
    const Case cases[] = {
        {{0, 90, 0}, {0, 90, 0}},   {{0, -90, 0}, {0, 270, 0}}, {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, 0}, {350, 0, 0}}, {{0, 360, 0}, {0, 0, 0}},   {{0, 0, -45}, {0, 0, 315}},
    };
    for (const Case& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        EXPECT_NEAR(e.x, c.out.x, 1e-3f);
        EXPECT_NEAR(e.y, c.out.y, 1e-3f);
        EXPECT_NEAR(e.z, c.out.z, 1e-3f);
    }
}

TEST(Math, RotationsFollowTheLeftHandedYUpConvention) {
    Vector3 r = Quaternion::Euler(0, 90, 0) * Vector3::forward();
    EXPECT_TRUE(Vector3::Approximately(r, Vector3::right()));
    // The direction is not of unit length and lies halfway between forward and right, hence a yaw
    // of 45 degrees.
    Quaternion look = Quaternion::LookRotation(Vector3{1, 0, 1});
    EXPECT_NEAR(look.EulerAngles().y, 45.0f, 1e-3f);
    Quaternion ft = Quaternion::FromToRotation(Vector3::up(), Vector3::forward());
    EXPECT_TRUE(Vector3::Approximately(ft * Vector3::up(), Vector3::forward()));
    // A zero vector has no direction. LookRotation answers with identity and Normalized with zero,
    // so no NaN from a division by zero reaches a transform.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    EXPECT_EQ(Vector3::zero().Normalized(), Vector3::zero());
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
}

TEST(Math, ScalarHelpers) {
    // The way from 350 to 10 is the short one of +20 degrees, so halfway is 360. The result is not
    // wrapped back to 0, and callers must be ready for values outside 0..360.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    // A step of 3 from 9 would land on 12; the move stops at the target.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    float v = 0;
    float x = 0;
    // SmoothDamp carries its velocity from call to call in v, so the same variable must be passed
    // each time. 300 steps of 1/30 s make 10 s, more than thirty times the 0.3 s smoothing time,
    // which is ample for x to settle.
    for (int i = 0; i < 300; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 30.0f);
    EXPECT_NEAR(x, 10.0f, 1e-3f);
}

TEST(Math, TransformHierarchyConvertsBetweenSpaces) {
    // The context takes the registry by reference, and declaring the registry first means it is
    // destroyed last. An empty registry is enough because the test adds no components of its own.
    TypeRegistry reg;
    Context ctx(reg, ContextOptions{.content = std::make_shared<ContentLibrary>()});
    ContextScope scope(ctx);
    GameObject& parent = ctx.CreateGameObject("p");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = ctx.CreateGameObject("c", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by the 90 degree yaw to (2, 0, 0),
    // then moved by the parent's (10, 0, 0) to (12, 0, 0). Another order of these steps would give
    // a different point.
    EXPECT_TRUE(Vector3::Approximately(child.transform().position(), Vector3{12, 0, 0}));
    // With true the child keeps its world pose when it leaves the parent: the position stays at
    // (12, 0, 0), and the yaw it had inherited becomes its own.
    child.transform().SetParent(nullptr, true);
    EXPECT_TRUE(Vector3::Approximately(child.transform().position(), Vector3{12, 0, 0}));
    EXPECT_NEAR(child.transform().eulerAngles().y, 90.0f, 1e-3f);
}

#include "engine/core/base/NumberText.h"

TEST(NumberText, WritesShortestAndParsesOnlyFiniteDecimals) {
    EXPECT_EQ(FormatFloat(100.0f), "100");
    EXPECT_EQ(FormatFloat(37.5f), "37.5");
    // The nearest float to 0.1 is not exactly 0.1, and nine digits would show 0.100000001. The
    // shortest text that identifies the value is written instead.
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    // Negative zero loses its sign, so "-0" does not appear in written text.
    EXPECT_EQ(FormatFloat(-0.0f), "0");
    EXPECT_EQ(FormatInt(-42), "-42");
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    // Spaces around the number, a leading plus, an exponent and a trailing point are accepted.
    // Refused are text without digits, hex, a decimal comma, "inf" and "nan", and also "1e400",
    // which is well formed but too large for a float.
    const Case cases[] = {{"37.5", 37.5f}, {" 200 ", 200.0f}, {"-1", -1.0f}, {"1e3", 1000.0f}, {"+2", 2.0f},
                          {"", {}},        {"abc", {}},       {"inf", {}},   {"nan", {}},      {"0x10", {}},
                          {"1,5", {}},     {"1e400", {}},     {".", {}},     {"5.", 5.0f}};
    for (auto& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << c.text;
    // One sign is allowed, so "+-5" and "++5" are refused. "12.5" is not cut down to 12, and
    // twenty nines exceed the long long maximum of about 9.2e18, which yields no value rather than
    // a clamped one.
    const std::pair<const char*, std::optional<long long>> ints[] = {
        {"12", 12},  {" -7 ", -7}, {"+3", 3}, {"12.5", {}}, {"+-5", {}},
        {"-+5", {}}, {"++5", {}},  {"+", {}}, {"0x10", {}}, {"99999999999999999999", {}}};
    for (auto& [text, value] : ints) EXPECT_EQ(ParseInt(text), value) << text;
}

namespace {
// Counts how often the message arrives, so a method bound twice would show up as 2.
struct Counted : engine::Component {
    int calls = 0;
    void Hit() { ++calls; }
};
}  // namespace

TEST(TypeRegistry, RegisteringTwiceKeepsOneRegistration) {
    TypeRegistry reg;
    // The second pass repeats both the component and the method registration under the same names,
    // and neither may add a second entry.
    for (int i = 0; i < 2; ++i) {
        reg.Component<Counted>("Counted");
        reg.Method<&Counted::Hit>("Hit");
    }
    Context ctx(reg, ContextOptions{.content = std::make_shared<ContentLibrary>()});
    ContextScope scope(ctx);
    auto& c = ctx.CreateGameObject("c").AddComponent<Counted>();
    c.SendMessage("Hit");
    EXPECT_EQ(c.calls, 1);
}

TEST_F(Content, OverridesReachInsidePlacedTemplatesAndResolveInTheScene) {
    world.Content().AddTemplate("UI/Hud", nlohmann::json::parse(
                                              R"({"object": {"name": "Hud", "children": [{"name": "Pause",
            "components": [{"type": "Configured", "count": 1}]}]}})"));
    // Two kinds of path meet in one override. "Pause" is looked up inside the placed template,
    // while the target "Controller" is a scene object outside it, so it has to resolve against the
    // scene. The entry names its component with "component"; the double-set test further down uses
    // "type" in the same position.
    world.Content().AddScene("S", nlohmann::json::parse(R"({"objects": [
        {"name": "Controller"},
        {"template": "UI/Hud", "overrides": [
            {"path": "Pause", "active": false,
             "components": [{"component": "Configured", "target": "Controller", "count": 4}]}]}]})"));
    ASSERT_TRUE(ctx->LoadSceneNow("S"));
    GameObject* hud = ctx->Find("Hud");
    ASSERT_NE(hud, nullptr);
    // The override has made Pause inactive, and Find on the parent's transform still returns it.
    Transform* pause = hud->transform().Find("Pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->gameObject().activeSelf());
    auto* c = pause->gameObject().GetComponent<Configured>();
    EXPECT_EQ(c->count, 4);
    ASSERT_TRUE(c->target);
    EXPECT_EQ(c->target->name(), "Controller");

    // An override whose path matches nothing in the template is an error that fails the build, not
    // an entry to pass over.
    ContentFile bad{
        "scenes/Bad.json",
        nlohmann::json::parse(
            R"({"objects": [{"template": "UI/Hud", "overrides": [{"path": "Nope", "active": false}]}]})")};
    std::string error;
    EXPECT_TRUE(ctx->BuildObjects(bad, nullptr, {}, &error).empty());
    EXPECT_NE(error.find("no object \"Nope\""), std::string::npos) << error;
}

TEST_F(Content, AListOfReferencesResolvesEachEntryAndAFieldSetTwiceInOnePlacementIsRefused) {
    world.Content().AddTemplate(
        "Props/Rack",
        nlohmann::json::parse(R"({"object": {"name": "Rack", "components": [{"type": "Configured"}],
            "children": [{"name": "A"}, {"name": "B"}]}})"));
    world.Content().AddScene("Good", nlohmann::json::parse(R"({"objects": [{"name": "Spot"},
        {"template": "Props/Rack", "components": [{"type": "Configured", "targets": ["Spot", null, "Rack/B"]}]}]})"));
    ASSERT_TRUE(ctx->LoadSceneNow("Good"));
    auto* rack = ctx->Find("Rack")->GetComponent<Configured>();
    // The null entry keeps its slot, so the list has three elements and the positions of the
    // others match the data. Checking the size first also protects the indexing below.
    ASSERT_EQ(rack->targets.size(), 3u);
    EXPECT_EQ(rack->targets[0]->name(), "Spot");
    EXPECT_FALSE(rack->targets[1]);
    EXPECT_EQ(rack->targets[2]->name(), "B");

    // Read twice, the second list replaces the first one's storage before either resolves.
    const char* twice[] = {
        R"({"objects": [{"template": "Props/Rack",
            "components": [{"type": "Configured", "targets": ["Rack/A"]}],
            "overrides": [{"path": "", "components": [{"type": "Configured", "targets": ["Rack/A", "Rack/B", "Rack"]}]}]}]})",
        R"({"objects": [{"template": "Props/Rack", "components": [
            {"type": "Configured", "targets": ["Rack/A"]},
            {"type": "Configured", "targets": ["Rack/A", "Rack/B", "Rack", "Rack/A"]}]}]})",
    };
    // In the first case the list comes once from the placement's components and once from an
    // override; in the second it comes from two entries of one type in the same components list.
    // Both times the two lists are meant for the Rack's single Configured, and the placement is
    // refused as a whole instead of letting the later one win.
    for (const char* json : twice) {
        ContentFile file{"scenes/Twice.json", nlohmann::json::parse(json)};
        const size_t before = ctx->ObjectCount();
        std::string error;
        EXPECT_TRUE(ctx->BuildObjects(file, nullptr, {}, &error).empty()) << json;
        EXPECT_NE(error.find("scenes/Twice.json"), std::string::npos) << error;
        EXPECT_NE(error.find("Configured.targets: set twice in one placement"), std::string::npos) << error;
        EXPECT_EQ(ctx->ObjectCount(), before) << json;
    }
}

TEST(ContentLibrary, DerivedDataIsMadeOncePerAssetAndDroppedWhenContentChanges) {
    ContentLibrary content;
    content.AddText("data/Names", "a\nb");
    int parses = 0;
    // Counts its runs, so the test can tell a stored result from a new parse. Despite its name it
    // keeps the whole text as one element, which is why "a\nb" is expected in one piece below.
    auto split = [&] {
        ++parses;
        return std::vector<std::string>{*content.Text("data/Names")};
    };
    auto first = content.Parsed<std::vector<std::string>>("data/Names", "lines", split);
    auto again = content.Parsed<std::vector<std::string>>("data/Names", "lines", split);
    // Compares the two handles, not the lists behind them: the second call must return the very
    // object that the first one made.
    EXPECT_EQ(first, again);
    EXPECT_EQ(parses, 1);
    // Another parser of the same asset keeps its own entry.
    content.Parsed<std::vector<std::string>>("data/Names", "other", split);
    EXPECT_EQ(parses, 2);
    // Adding text under an existing path replaces it and drops what was derived from the old text,
    // so the next request parses a third time.
    content.AddText("data/Names", "c");
    auto fresh = content.Parsed<std::vector<std::string>>("data/Names", "lines", split);
    EXPECT_EQ(parses, 3);
    EXPECT_EQ(*fresh, std::vector<std::string>{"c"});
    EXPECT_EQ(*first, std::vector<std::string>{"a\nb"});  // a holder keeps what it was given
}

// --- Binary assets -------------------------------------------------------------------------------

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Encodes floats as the little-endian bytes of a .f32 file. The bits are copied out with memcpy,
// as reading a float through an integer pointer is undefined, and shifting gives the same byte
// order on any host: 1.5f is 0x3FC00000 and becomes 00 00 C0 3F.
std::string F32(std::initializer_list<float> values) {
    std::string out;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    }
    return out;
}

// The same byte order for whole numbers: 3 becomes 03 00 00 00. The string is filled byte by byte
// because the zeros would end a C string.
std::string U32(std::initializer_list<uint32_t> values) {
    std::string out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// One triangle; `index` replaces its last index.
std::string Mesh(uint32_t index = 2) {
    // The layout is a four-byte tag, the vertex count, the index count, three floats per vertex,
    // then the indices. For this triangle that makes 4 + 8 + 36 + 12 = 60 bytes, and the malformed
    // cases below are cut from it.
    return "MSH1" + U32({3, 3}) + F32({0, 0, 0, 1, 0, 0, 0, 0, 1}) + U32({0, 1, index});
}

// Temporary asset folder that lives as long as the object. Its name joins the running test and the
// process id, which keeps tests running in parallel apart. Two of them alive in the same test
// would share one path, and the second would erase the first one's files.
struct AssetFolder {
    fs::path path;
    AssetFolder() {
        path =
            fs::path(::testing::TempDir()) /
            ("ContentAssets_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(::getpid()));
        // Clears anything left by an earlier run that ended before its destructor and happened to
        // have the same process id.
        fs::remove_all(path);
        // Opening an ofstream does not create directories, so files can be written only to the
        // root or to this subfolder.
        fs::create_directories(path / "island");
    }
    ~AssetFolder() {
        // The overload with an error code doesn't throw on a file system error, which from a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    void Write(const std::string& rel, const std::string& bytes) const {
        // Binary mode keeps newline bytes as they are on every platform. The stream is a temporary
        // that closes at the end of the statement, so the bytes are written out before a load
        // reads the folder.
        std::ofstream(path / rel, std::ios::binary) << bytes;
    }
};

}  // namespace

TEST(ContentAssets, BinaryFilesLoadOnceByResourcePathAndPicturesAreSkipped) {
    AssetFolder folder;
    folder.Write("island/Heights.f32", F32({1.5f, -2, 3}));
    folder.Write("island/Hut.mesh", Mesh());
    // Just the eight-byte PNG signature with no picture after it; the folder must still load.
    folder.Write("island/Map.png", std::string("\x89PNG\r\n\x1a\n", 8));
    std::string error;
    auto lib = ContentLibrary::LoadFolder(folder.path.string(), &error);
    ASSERT_TRUE(lib) << error;
    auto heights = lib->Floats("island/Heights");
    ASSERT_TRUE(heights);
    EXPECT_EQ(*heights, (std::vector<float>{1.5f, -2, 3}));
    EXPECT_EQ(lib->Floats("island/Heights"), heights) << "handed out once, not copied";
    auto mesh = lib->Mesh("island/Hut");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.size(), 3u);
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(mesh->vertices[1], (Vector3{1, 0, 0}));
    // Binary files are neither text assets nor found under another kind or a file name.
    EXPECT_EQ(lib->Text("island/Heights"), nullptr);
    EXPECT_EQ(lib->Text("island/Map"), nullptr);
    EXPECT_EQ(lib->Mesh("island/Heights"), nullptr);
    EXPECT_EQ(lib->Floats("island/Heights.f32"), nullptr);
}

TEST(ContentAssets, MalformedBinaryFilesFailTheLoadNamingTheFile) {
    const float nan = std::nanf("");
    struct Case {
        const char* rel;
        std::string bytes;
        const char* why;
    };
    // Odd has 9 bytes, not a multiple of 4. Magic changes the tag and keeps the length. Short
    // loses its last index, 56 bytes where the counts call for 60. Index uses 3 where three
    // vertices allow 0..2. Count announces two indices with no data behind them, so the
    // multiple-of-3 check has to report before the size check does.
    const Case cases[] = {
        {"island/Odd.f32", F32({1, 2}) + "x", "whole number"},
        {"island/Nan.f32", F32({1, nan}), "not finite"},
        {"island/Magic.mesh", "MESH" + Mesh().substr(4), "MSH1"},
        {"island/Short.mesh", Mesh().substr(0, Mesh().size() - 4), "size"},
        {"island/Index.mesh", Mesh(3), "out of range"},
        {"island/Count.mesh", "MSH1" + U32({0, 2}), "multiple of 3"},
        {"island/Vertex.mesh", "MSH1" + U32({1, 0}) + F32({0, nan, 0}), "not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rel);
        // Created anew for each case, so the folder holds one bad file and the error can't come
        // from a previous one.
        AssetFolder folder;
        folder.Write(c.rel, c.bytes);
        std::string error;
        // One bad file fails the whole load; no library with the remaining assets is returned.
        EXPECT_FALSE(ContentLibrary::LoadFolder(folder.path.string(), &error));
        EXPECT_NE(error.find(c.rel), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST_F(Content, InstantiatedCopiesKeepDefaultsAndReferToObjectsOfTheirOwnCopy) {
    // Unnamed root: each copy is named after the template path's last part.
    world.Content().AddTemplate("Props/Crate", nlohmann::json::parse(R"({"object": {
        "tag": "Loot", "components": [{"type": "Configured", "peer": "Lid", "title": "crate"}],
        "children": [{"name": "Lid", "position": [0, 1, 0], "components": [
            {"type": "Configured", "count": 3, "waves": [1, 2], "target": ".", "targets": ["", "Lid/Hinge"]},
            {"type": "Configured", "enabled": false}],
            "children": [{"name": "Hinge"}]}]}})"));
    // The position moves the root of the first copy. The second is made without one, so the loop
    // below also checks that both forms fill in the same values.
    GameObject* a = ctx->Instantiate("Props/Crate", Vector3{10, 0, 0});
    GameObject* b = ctx->Instantiate("Props/Crate");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (GameObject* copy : {a, b}) {
        EXPECT_EQ(copy->name(), "Crate");
        EXPECT_EQ(copy->tag(), "Loot");
        Transform* lid = copy->transform().Find("Lid");
        ASSERT_NE(lid, nullptr);
        // Components come back in the order of the data: the first has the fields set, the second
        // is the disabled one that keeps its defaults.
        auto comps = lid->gameObject().GetComponents<Configured>();
        ASSERT_EQ(comps.size(), 2u);
        Configured* c = comps[0];
        EXPECT_EQ(c->count, 3);
        EXPECT_FLOAT_EQ(c->speed, 1.5f);
        // The root's Configured sets the title "crate" and this one doesn't set any, so a value
        // leaking from one component to the next would show here.
        EXPECT_EQ(c->title, "default");
        EXPECT_EQ(c->waves, (std::vector<int>{1, 2}));
        EXPECT_TRUE(c->enabled());
        EXPECT_FALSE(comps[1]->enabled());
        EXPECT_EQ(comps[1]->waves, (std::vector<int>{150, 60}));
        // References are compared by address with this copy's own objects. One still pointing at
        // the template's data or at the other copy would have the right name and yet fail.
        EXPECT_EQ(c->target.Get(), copy);
        ASSERT_EQ(c->targets.size(), 2u);
        EXPECT_EQ(c->targets[0].Get(), copy);
        EXPECT_EQ(c->targets[1].Get(), &lid->Find("Hinge")->gameObject());
        EXPECT_EQ(copy->GetComponent<Configured>()->peer.Get(), c);
    }
    // The root's (10, 0, 0) plus the Lid's local (0, 1, 0).
    EXPECT_EQ(a->transform().Find("Lid")->position(), (Vector3{10, 1, 0}));
    // A copy's values are its own.
    a->transform().Find("Lid")->gameObject().GetComponent<Configured>()->waves.push_back(9);
    // The first copy's list now has three entries; a list shared between the copies would read 3
    // here as well.
    EXPECT_EQ(b->transform().Find("Lid")->gameObject().GetComponent<Configured>()->waves.size(), 2u);

    // Replacing the template replaces what later copies are made from.
    world.Content().AddTemplate("Props/Crate",
                                nlohmann::json::parse(R"({"object": {"name": "Box", "components": [
        {"type": "Configured", "count": 11}]}})"));
    // Two copies have already been made from this path, so anything kept from the old template
    // would show up as "Crate" with no count of 11.
    GameObject* c = ctx->Instantiate("Props/Crate");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "Box");
    EXPECT_EQ(c->GetComponent<Configured>()->count, 11);
}

TEST_F(Content, AFailedInstantiateNamesFileAndFieldEveryTimeAndLeavesNothingBehind) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"object": {"name": "x", "children": [{"name": "y", "components": [
            {"type": "Configured", "target": "No/Such"}]}]}})",
         "object \"y\": Configured.target: no object at path \"No/Such\""},
        {R"({"object": {"name": "x", "children": [{"name": "y", "components": [
            {"type": "Configured", "peer": ""}]}]}})",
         "Configured.peer: object \"\" has no component of the field's type"},
        {R"({"object": {"name": "x", "components": [{"type": "Configured", "count": "many"}]}})",
         "Configured.count: expected a whole number"},
    };
    for (const Case& tc : cases) {
        // Replaces the template of the previous case under the same path, so each case also
        // depends on the old compiled form being dropped.
        world.Content().AddTemplate("Bad", nlohmann::json::parse(tc.json));
        for (int attempt = 0; attempt < 2; ++attempt) {  // the second from what the first compiled
            // Cleared on each attempt, so the second failure has to log the file and field again
            // by itself.
            ctx->Log().ClearCaptured();
            EXPECT_EQ(ctx->Instantiate("Bad"), nullptr) << tc.json;
            EXPECT_TRUE(ctx->Log().Contains("templates/Bad.json")) << tc.json;
            EXPECT_TRUE(ctx->Log().Contains(tc.expected)) << tc.json;
            // In the first two cases the failure is in the child "y", so the parent "x" must go
            // along with it.
            EXPECT_EQ(ctx->Find("x"), nullptr);
            EXPECT_EQ(ctx->Find("y"), nullptr);
        }
    }
}

TEST(ContentLibrary, ATemplateCompiledForOneRegistryIsNotUsedWithAnother) {
    // Both worlds use one library, which the first one owns. The second holds it through a pointer
    // whose deleter does nothing, so it must not outlive the first; being declared later, it is
    // destroyed earlier.
    testsupport::TestWorld first{Register};
    // The same library under a registry that knows fewer of the component's fields.
    testsupport::TestWorld second{
        [](TypeRegistry& reg) { reg.Component<Configured>("Configured").Field("count", &Configured::count); },
        std::shared_ptr<ContentLibrary>(&first.Content(), [](ContentLibrary*) {})};
    first.Content().AddTemplate(
        "T", nlohmann::json::parse(R"({"object": {"components": [{"type": "Configured", "title": "t"}]}})"));
    Context& a = first.AddContext();
    // Has to run before the second world's attempt, so that a form compiled with the full registry
    // already exists when that one asks for the same template.
    GameObject* made = a.Instantiate("T");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetComponent<Configured>()->title, "t");
    Context& b = second.AddContext();
    b.Log().SetCapture(true);
    // The second registry knows just "count", so "title" must be refused. Reusing the form
    // compiled for the first world would have let it through.
    EXPECT_EQ(b.Instantiate("T"), nullptr);
    EXPECT_TRUE(b.Log().Contains("Configured.title: unknown field"));
}
