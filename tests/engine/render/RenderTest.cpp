// Cameras (rays and projections), the screen, and the recorded rendering stand-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Render.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The default tag makes the camera a candidate for Camera::main(). Pass another tag to keep it out
// of that search.
Camera& MakeCamera(Context& ctx, Vector3 position, Vector3 euler, const char* tag = "MainCamera") {
    GameObject& go = ctx.CreateGameObject("Camera");
    go.SetTag(tag);
    go.transform().SetPosition(position);
    go.transform().SetEulerAngles(euler);
    return go.AddComponent<Camera>();
}

}  // namespace

TEST(Camera, ScreenCentreRayRunsAlongTheCameraForward) {
    testsupport::TestWorld world(RegisterRender);
    Context& ctx = world.AddContext();
    // The last rotation looks straight down, the extreme of pitch, where a forward vector built
    // from angles is most easily wrong.
    const Vector3 rotations[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 0}, {-60, 200, 10}, {90, 0, 0}};
    // Both projections must give the same centre ray: there a perspective ray has no tilt and an
    // orthographic ray has no sideways offset.
    for (bool ortho : {false, true}) {
        for (Vector3 euler : rotations) {
            SCOPED_TRACE(std::to_string(euler.x) + "," + std::to_string(euler.y) + (ortho ? " ortho" : ""));
            Camera& cam = MakeCamera(ctx, {10, 20, -5}, euler);
            cam.orthographic = ortho;
            cam.nearClipPlane = 0.5f;
            // The screen centre as the game computes it: integer halves of the pixel size.
            Ray ray = cam.ScreenPointToRay(
                {static_cast<float>(cam.pixelWidth() / 2), static_cast<float>(cam.pixelHeight() / 2), 0});
            Vector3 forward = cam.transform().forward();
            ExpectNear(ray.direction, forward, 1e-4f);
            // Rays start on the near plane, not at the camera. With no rotation and a near
            // distance of 0.5, the origin is (10, 20, -4.5).
            ExpectNear(ray.origin, Vector3{10, 20, -5} + forward * 0.5f);
            EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
        }
    }
}

TEST(Camera, ProjectionsMatchTheFieldOfViewAndRoundTrip) {
    testsupport::TestWorld world(RegisterRender);
    Context& ctx = world.AddContext();
    Camera& cam = MakeCamera(ctx, {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(cam.pixelWidth(), 1280);
    EXPECT_EQ(cam.pixelHeight(), 720);
    cam.fieldOfView = 60;
    // fieldOfView is the full vertical angle, so half of it, 30 degrees, gives the half height:
    // tan 30 is about 0.577, or 5.77 at distance 10. The aspect ratio 1280/720 widens that to
    // about 10.26.
    float halfHeight = std::tan(30.0f * Mathf::Deg2Rad) * 10;  // at 10 m
    float halfWidth = halfHeight * 1280.0f / 720.0f;

    // The z of a screen point is the distance along the camera's forward axis in world units, not
    // a normalised depth.
    ExpectNear(cam.WorldToScreenPoint({0, 0, 10}), {640, 360, 10});
    // Screen y grows upwards: a point on the top edge of the view gives 720, and the bottom left
    // corner gives (0, 0).
    ExpectNear(cam.WorldToScreenPoint({0, halfHeight, 10}), {640, 720, 10}, 1e-2f);
    ExpectNear(cam.WorldToScreenPoint({-halfWidth, -halfHeight, 10}), {0, 0, 10}, 1e-2f);
    // Viewport coordinates run from 0 to 1 across the view, and z is again the distance from the
    // camera.
    ExpectNear(cam.ViewportToWorldPoint({1, 1, 10}), {halfWidth, halfHeight, 10});
    ExpectNear(cam.ViewportToWorldPoint({0.5f, 0.5f, 3}), {0, 0, 3});

    // A ray through a screen point passes through the world point that projects there.
    cam.transform().SetPosition({3, 1, 2});
    cam.transform().SetEulerAngles({15, 120, 0});
    const Transform& t = cam.transform();
    // Each offset is given along the camera's right, up and forward axes, so its z is the depth
    // the projection must report.
    for (Vector3 offset : {Vector3{2, 1, 10}, Vector3{-4, -2, 5}, Vector3{0.5f, 3, 30}}) {
        Vector3 point = t.position() + t.right() * offset.x + t.up() * offset.y + t.forward() * offset.z;
        Vector3 screen = cam.WorldToScreenPoint(point);
        EXPECT_NEAR(screen.z, offset.z, 1e-3f);
        ExpectNear(cam.ScreenToWorldPoint(screen), point, 1e-2f);
        Ray ray = cam.ScreenPointToRay(screen);
        // Measured from the ray's own origin, so the check holds wherever along the line the ray
        // starts.
        Vector3 toPoint = (point - ray.origin).Normalized();
        ExpectNear(toPoint, ray.direction, 1e-3f);
    }

    cam.orthographic = true;
    // The orthographic size is half the view height: the top edge is 800 units from the centre,
    // whatever the depth.
    cam.orthographicSize = 800;
    cam.transform().SetPosition({0, 100, 0});
    cam.transform().SetEulerAngles({90, 0, 0});  // looking straight down, like a map camera
    // Looking down, the camera's up axis points along world z. From a height of 100, a depth of
    // 100 reaches the ground, so the top centre of the view is (0, 0, 800).
    ExpectNear(cam.ViewportToWorldPoint({0.5f, 1.0f, 100}), {0, 0, 800}, 1e-2f);
    // Half the width is 800 * 1280 / 720, about 1422, so this ground point lies on the right edge,
    // at viewport x 1.
    ExpectNear(cam.WorldToViewportPoint({800.0f * 1280 / 720, 0, 0}), {1.0f, 0.5f, 100}, 1e-3f);
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    testsupport::TestWorld world(RegisterRender);
    Context& ctx = world.AddContext();
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& untagged = MakeCamera(ctx, {}, {}, "Untagged");
    Camera& disabled = MakeCamera(ctx, {}, {});
    // A disabled component and an inactive object are two separate reasons to skip a camera, and
    // both are tested with the right tag.
    disabled.SetEnabled(false);
    Camera& inactive = MakeCamera(ctx, {}, {});
    inactive.gameObject().SetActive(false);
    // Three cameras exist by now, but each fails one condition: tag, enabled component or active
    // object.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera(ctx, {}, {});
    Camera& second = MakeCamera(ctx, {}, {});
    EXPECT_EQ(Camera::main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    inactive.gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), &inactive);        // earlier in creation order
    EXPECT_EQ(Camera::allCameras().size(), 3u);  // untagged, inactive (now active), second
    (void)untagged;
}

TEST(Screen, HeadlessSizeAndRecordedResolutionChanges) {
    testsupport::TestWorld world(RegisterRender);
    Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    Camera& cam = MakeCamera(ctx, {}, {});
    Screen::SetResolution(960, 540, false);
    // A zero or negative dimension refuses the whole call: nothing is added to the recorded
    // changes, and the fullscreen flag it asked for is dropped too.
    Screen::SetResolution(0, 540, true);
    Screen::SetResolution(1280, -1, true);
    ASSERT_EQ(Screen::State().changes.size(), 1u);
    EXPECT_EQ(Screen::State().changes[0].width, 960);
    EXPECT_FALSE(Screen::fullScreen());
    // The camera was created before the change and still reports the new width, so it follows the
    // screen instead of keeping a copy.
    EXPECT_EQ(cam.pixelWidth(), 960);
    EXPECT_TRUE(ctx.Log().Contains("SetResolution refused"));
    Context& other = world.AddContext();
    ContextScope scope(other);
    // The resolution belongs to the context: a second one still has the default after the first
    // was changed.
    EXPECT_EQ(Screen::width(), 1280);
}

TEST(ParticleSystem, PlayStopPauseAndDurationAreRecorded) {
    testsupport::TestWorld world(RegisterRender);
    Context& ctx = world.AddContext();
    GameObject& root = ctx.CreateGameObject("Muzzle");
    auto& fx = root.AddComponent<ParticleSystem>();  // plays on awake, looping
    EXPECT_TRUE(fx.isPlaying());
    GameObject& child = ctx.CreateGameObject("Sparks", &root.transform());
    auto& sparks = child.AddComponent<ParticleSystem>();
    sparks.Stop();
    sparks.loop = false;
    sparks.duration = 0.5f;

    fx.Stop();
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_TRUE(fx.isStopped());
    fx.Play();  // with children
    EXPECT_TRUE(sparks.isPlaying());
    // The first play came when the component was added, the second from the parent's Play.
    EXPECT_EQ(sparks.playCount(), 2);
    ctx.StepFrames(10);
    fx.Pause();
    EXPECT_TRUE(fx.isPaused());
    EXPECT_FALSE(fx.isPlaying());
    ctx.StepFrames(20);
    fx.Play(false);
    // The clock stands still during the 20 paused frames, and Play resumes it instead of
    // restarting. Only the first 10 frames of 1/30 s count.
    EXPECT_NEAR(fx.time(), 10.0f / 30.0f, 1e-4f);
    ctx.StepFrames(6);
    EXPECT_FALSE(sparks.isPlaying());  // 16 frames > 0.5 s
    EXPECT_TRUE(fx.isPlaying());
    // Deactivating the object ends playback, and activating it starts the system again without a
    // call to Play.
    root.SetActive(false);
    EXPECT_FALSE(fx.isPlaying());
    root.SetActive(true);
    EXPECT_TRUE(fx.isPlaying());
}

TEST(RenderStandIns, RenderersLinesAndLodGroupsFromContent) {
    auto lib = std::make_shared<ContentLibrary>();
    lib->AddTemplate("Props/Chute", nlohmann::json::parse(R"({"object": {"name": "Chute", "components": [
        {"type": "MeshRenderer", "materials": ["ChuteRed", "Rope"]},
        {"type": "MeshFilter", "mesh": "Canopy"},
        {"type": "LineRenderer", "positions": [[0,0,0],[1,2,3]], "startColor": [1, 0, 0, 1]},
        {"type": "LODGroup", "lodCount": 3}]}})"));
    lib->AddTemplate("Props/Lamp", nlohmann::json::parse(R"({"object": {"name": "Lamp", "components": [
        {"type": "Light", "intensity": 2.5, "color": "#FF8000FF"}]}})"));
    testsupport::TestWorld world(RegisterRender, lib);
    Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);

    GameObject* lamp = ctx.Instantiate("Props/Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetComponent<Light>()->intensity, 2.5f);
    // The colour string holds pairs of hex digits for red, green, blue and alpha. 80 is 128, hence
    // 128/255 for green.
    EXPECT_EQ(lamp->GetComponent<Light>()->color, (Color{1, 128.0f / 255.0f, 0, 1}));

    GameObject* chute = ctx.Instantiate("Props/Chute");
    ASSERT_NE(chute, nullptr);
    // Asking for the base type finds the MeshRenderer, as its two materials show.
    auto* renderer = chute->GetComponent<Renderer>();
    ASSERT_EQ(renderer->materials.size(), 2u);
    EXPECT_EQ(renderer->material()->name, "ChuteRed");
    renderer->material()->mainTextureOffset = {0, -0.5f};
    renderer->material()->SetColor("_Color", Color::red());
    // A change made through material() is visible through sharedMaterial(), so no separate copy is
    // made. Setting "_Color" writes the material's color field.
    EXPECT_EQ(renderer->sharedMaterial()->color, Color::red());
    renderer->SetMaterial(Material{"ChuteBlue"});
    EXPECT_EQ(renderer->material()->name, "ChuteBlue");
    EXPECT_TRUE(renderer->isVisible());
    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->isVisible());

    EXPECT_EQ(chute->GetComponent<MeshFilter>()->mesh, "Canopy");
    auto* line = chute->GetComponent<LineRenderer>();
    EXPECT_EQ(line->startColor, Color::red());
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), (Vector3{1, 2, 3}));
    // The line has two points, so the valid indices are 0 and 1. Writing to index 2 is logged and
    // does not grow the line; the count has to be raised first.
    line->SetPosition(2, {9, 9, 9});
    EXPECT_TRUE(ctx.Log().Contains("outside 2 points"));
    line->SetPositionCount(3);
    line->SetPosition(2, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(2), (Vector3{9, 9, 9}));
    // Reading outside the range gives the zero vector.
    EXPECT_EQ(line->GetPosition(-1), Vector3{});

    auto* lod = chute->GetComponent<LODGroup>();
    EXPECT_EQ(lod->lodCount, 3);
    lod->SetEnabled(false);
    // The forced level is recorded even while the group is disabled, and forcing it does not
    // enable the group again.
    lod->ForceLOD(2);
    EXPECT_EQ(lod->forcedLevel, 2);
    EXPECT_FALSE(lod->enabled());
}

TEST(Terrain, SplatMapsFromContentAreSharedPerContextAndChecked) {
    auto lib = std::make_shared<ContentLibrary>();
    // 2 x 2 cells, 3 layers.
    lib->AddData("terrain/Island", nlohmann::json::parse(R"({"size": [200, 50, 100],
        "alphamapWidth": 2, "alphamapHeight": 2, "alphamapLayers": 3,
        "alphamaps": [1,0,0,  0,1,0,  0,0.5,0.5,  0.2,0.3,0.5]})"));
    // 2 x 2 cells with 2 layers need 8 weights, but just 3 are given.
    lib->AddData("terrain/Bad", nlohmann::json::parse(R"({"alphamapWidth": 2, "alphamapHeight": 2,
        "alphamapLayers": 2, "alphamaps": [1, 0, 1]})"));
    // The argument is pasted in as raw JSON. A name must therefore bring its own quotes, while an
    // object without quotes becomes inline terrain data.
    auto terrainAt = [](const char* data) {
        return nlohmann::json::parse(std::string(R"({"object": {"name": "Terrain", "components": [
            {"type": "Terrain", "terrainData": )") +
                                     data + "}]}}");
    };
    lib->AddTemplate("World/Terrain", terrainAt("\"terrain/Island\""));
    lib->AddTemplate("World/BadTerrain", terrainAt("\"terrain/Bad\""));
    lib->AddTemplate("World/MissingTerrain", terrainAt("\"terrain/None\""));
    lib->AddTemplate("World/Inline",
                     terrainAt(R"({"alphamapWidth": 3, "alphamapHeight": 1, "alphamapLayers": 2})"));
    testsupport::TestWorld world(RegisterRender, lib);
    Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);

    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
    GameObject* a = ctx.Instantiate("World/Terrain", Vector3{-100, 0, -50});
    GameObject* b = ctx.Instantiate("World/Terrain");
    ASSERT_TRUE(a && b);
    Terrain* terrain = Terrain::activeTerrain();
    // With two terrains present, the one created first is the active one.
    ASSERT_EQ(terrain, a->GetComponent<Terrain>());
    EXPECT_EQ(terrain->GetPosition(), (Vector3{-100, 0, -50}));
    TerrainData& data = *terrain->terrainData;
    EXPECT_EQ(data.size, (Vector3{200, 50, 100}));
    // Weights are stored row by row, then by cell, then by layer. Cell (1, 0), layer 1 is at index
    // (0 * 2 + 1) * 3 + 1 = 4, which holds 1.
    EXPECT_EQ(data.GetAlphamap(1, 0, 1), 1.0f);
    EXPECT_EQ(data.GetAlphamap(0, 1, 2), 0.5f);
    EXPECT_EQ(data.GetAlphamap(2, 0, 0), 0.0f);  // outside
    // The arguments are x, y, width and height. A 1 x 1 block returns the three layer weights of
    // that cell.
    EXPECT_EQ(data.GetAlphamaps(1, 1, 1, 1), (std::vector<float>{0.2f, 0.3f, 0.5f}));
    data.SetAlphamaps(0, 0, 1, 1, {0, 0, 1});
    EXPECT_EQ(b->GetComponent<Terrain>()->terrainData->GetAlphamap(0, 0, 2), 1.0f);  // shared data
    EXPECT_EQ(data.alphamapWrites, 1);

    GameObject* inlined = ctx.Instantiate("World/Inline");
    ASSERT_NE(inlined, nullptr);
    // The inline data gives no weights, so each of its three cells starts with full weight on
    // layer 0 and none on layer 1.
    EXPECT_EQ(inlined->GetComponent<Terrain>()->terrainData->GetAlphamaps(0, 0, 3, 1),
              (std::vector<float>{1, 0, 1, 0, 1, 0}));

    // Bad or absent terrain data makes the whole Instantiate call return null, not an object
    // without its terrain, and the log gives the reason.
    EXPECT_EQ(ctx.Instantiate("World/BadTerrain"), nullptr);
    EXPECT_TRUE(ctx.Log().Contains("alphamaps: expected 8 weights"));
    EXPECT_EQ(ctx.Instantiate("World/MissingTerrain"), nullptr);
    EXPECT_TRUE(ctx.Log().Contains("no terrain data file \"terrain/None\""));
}
