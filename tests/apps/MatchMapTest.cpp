// The match's picture: marks drawn where the trace puts them, duplicates across clients drawn
// once, other clients' copies and the waiting room left out, bad lines ignored, and a host run
// with --map leaving a PNG whose path pixels lie under the traced poses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/battle/report/MatchMap.h"
#include "engine/host/PngCodec.h"
#include "tests/apps/HostRunSupport.h"

namespace {

using battle::MatchMap;
using Rgb = MatchMap::Rgb;

constexpr int kSide = 512;  // 4 m a pixel

engine::Picture Grey() {
    engine::Picture p;
    p.width = p.height = kSide;
    p.channels = 3;
    p.pixels.assign(static_cast<size_t>(kSide) * kSide * 3, 96);
    return p;
}

// Reads the colour at a map position in metres. Pixels lie row by row: with width 512 and 3
// channels, pixel (3, 2) starts at (2 * 512 + 3) * 3 = 3081. Only the first three channels are
// read, so a fourth would do no harm. Pass points inside the picture: the check reports a miss but
// does not return.
Rgb At(const engine::Picture& p, double x, double z) {
    int px, py;
    MatchMap::ToPixel(x, z, p.width, p.height, &px, &py);
    EXPECT_TRUE(px >= 0 && py >= 0 && px < p.width && py < p.height) << x << ", " << z;
    const size_t i = (static_cast<size_t>(py) * p.width + px) * static_cast<size_t>(p.channels);
    return {p.pixels[i], p.pixels[i + 1], p.pixels[i + 2]};
}

// Builds one trace line. The client field is "0" in every line, even for other clients' events;
// the tests tell clients apart by the index they hand to OnTraceLine.
std::string Line(double t, const std::string& kind, nlohmann::json fields) {
    fields["t"] = t;
    fields["client"] = "0";
    fields["kind"] = kind;
    return fields.dump();
}

nlohmann::json P(double x, double y, double z) {
    return nlohmann::json::array({x, y, z});
}

TEST(MatchMap, EachMarkIsDrawnWhereTheTracePutsIt) {
    MatchMap map;
    map.SetBackground(Grey());
    auto feed = [&](size_t client, double t, const std::string& kind, nlohmann::json fields) {
        map.OnTraceLine(client, Line(t, kind, std::move(fields)));
    };
    // Client 0: shot dead; client 1: killed by the circle; client 2: a bomb; client 3 wins.
    for (size_t c = 0; c < 4; ++c) {
        feed(c, 1, "character_spawn", {{"view", 1001 + c}, {"local", true}, {"scene", "MainScene"}});
        // Another client's copy and the waiting room's character make no path.
        feed(c, 1, "character_spawn", {{"view", 2001 + c}, {"local", false}, {"scene", "MainScene"}});
    }
    // Arrives after client 0's match character, though its time is earlier, so it must not replace
    // the path already begun.
    feed(0, 0.5, "character_spawn", {{"view", 3001}, {"local", true}, {"scene", "WaitScene"}});
    feed(0, 0.6, "character_pose", {{"view", 3001}, {"pos", P(-300, 0, -300)}, {"state", "foot"}});
    for (size_t c = 0; c < 4; ++c) {
        // The clients stand at x = -200, -100, 0 and 100, far enough apart to check each path by
        // itself. Each moves from z 200 in the air to 100 and 0 on foot.
        const double x = -200.0 + 100.0 * static_cast<double>(c);
        feed(c, 2, "character_pose", {{"view", 1001 + c}, {"pos", P(x, 50, 200)}, {"state", "glide"}});
        feed(c, 3, "character_pose", {{"view", 1001 + c}, {"pos", P(x, 5, 100)}, {"state", "foot"}});
        feed(c, 4, "character_pose", {{"view", 1001 + c}, {"pos", P(x, 5, 0)}, {"state", "foot"}});
        feed(c, 4, "character_pose", {{"view", 2001 + c}, {"pos", P(x + 40, 5, -40)}, {"state", "foot"}});
    }
    feed(0, 5, "death", {{"view", 1001}, {"killer", "Bot7"}, {"local", true}});
    feed(1, 5, "death", {{"view", 1001}, {"killer", "Bot7"}, {"local", false}});  // a copy
    feed(1, 5, "death", {{"view", 1002}, {"killer", "posion"}, {"local", true}});
    // The killer's name in the death below does not tell of a bomb; this hit, half a second
    // earlier on the same client, is what makes the cause Bomb.
    feed(2, 5.0, "blast_hit", {{"victim", "Player3"}, {"victimType", "character"}, {"damage", 1000}});
    feed(2, 5.5, "death", {{"view", 1003}, {"killer", "Other"}, {"local", true}});
    // Must not extend the path: the winner's disc is expected at (100, 0), the last living pose,
    // not at z -20.
    feed(3, 6, "character_pose", {{"view", 1004}, {"pos", P(100, 5, -20)}, {"state", "dead"}});
    feed(3, 9, "match_end", {{"player", "Player4"}, {"winner", true}});
    // All four clients report the same circles, airdrop and bomb. The eight circle lines must
    // count as two waves, or the colours checked with WaveColour(0, 2) and WaveColour(1, 2) would
    // differ.
    for (size_t c = 0; c < 4; ++c) {
        feed(c, 1, "circle",
             {{"pos", P(0, 0, 0)}, {"radius", 600}, {"safePos", P(0, 0, 0)}, {"safeRadius", 400}});
        feed(c, 2, "circle",
             {{"pos", P(0, 0, 0)}, {"radius", 500}, {"safePos", P(100, 0, 0)}, {"safeRadius", 200}});
        feed(c, 3, "airdrop_land", {{"view", 77}, {"pos", P(-500, 3, 500)}});
        feed(c, 4, "bomb", {{"pos", P(500, 100, -500)}});
    }
    feed(0, 0, "plane_create", {{"left", P(-800, 300, -600)}, {"right", P(800, 300, -600)}});
    feed(0, 4, "bomb_zone", {{"phase", "announce"}, {"point", P(500, 0, -500)}});

    // The sizes are asserted, not just expected, because the checks below index into these lists.
    ASSERT_EQ(map.Humans().size(), 4u) << "one path per client's own character in the match";
    for (const auto& h : map.Humans()) EXPECT_EQ(h.path.size(), 3u) << "the dead pose adds nothing";
    ASSERT_EQ(map.Deaths().size(), 3u) << "each death once, on its own client";
    EXPECT_EQ(map.Deaths()[0].cause, MatchMap::Cause::Shot);
    EXPECT_EQ(map.Deaths()[1].cause, MatchMap::Cause::Circle);
    EXPECT_EQ(map.Deaths()[2].cause, MatchMap::Cause::Bomb);
    EXPECT_TRUE(map.Humans()[3].won);

    engine::Picture p = map.Draw();
    ASSERT_EQ(p.width, kSide);
    MatchMap empty;
    empty.SetBackground(Grey());
    // Taken from a map without any trace, so "clear" means whatever Draw makes of the bare
    // background.
    const Rgb clear = At(empty.Draw(), 0, 0);
    // Paths: thick on foot between the poses, in each human's colour; the air part is thin
    // but on the line as well.
    EXPECT_EQ(At(p, -100, 50), MatchMap::PathColour(1));
    EXPECT_EQ(At(p, 0, 150), MatchMap::PathColour(2));
    EXPECT_EQ(At(p, -300, -300), clear) << "the waiting room's character";
    EXPECT_EQ(At(p, -160, -40), clear) << "another client's copy";
    // Deaths at the last pose, coloured by cause; the winner's disc at its last pose.
    EXPECT_EQ(At(p, -200, 0), MatchMap::kDeathShot);
    EXPECT_EQ(At(p, -100, 0), MatchMap::kDeathCircle);
    EXPECT_EQ(At(p, 0, 0), MatchMap::kDeathBomb);
    EXPECT_EQ(At(p, 100, 0), MatchMap::kWinner);
    // Waves: the first pale, the last deep red, on their rings.
    EXPECT_EQ(At(p, 0, 401), MatchMap::WaveColour(0, 2));
    EXPECT_EQ(At(p, 100, -201), MatchMap::WaveColour(1, 2));
    EXPECT_EQ(At(p, 0, -600), MatchMap::kPlane);
    EXPECT_EQ(At(p, -500, 500), MatchMap::kAirdrop);
    EXPECT_EQ(At(p, 500, -500), MatchMap::kBomb);
    // This point is 200 east and 100 north of the zone's, about 224 away. It lies on the side of a
    // square reaching 200 each way; a circle of radius 200 would miss it.
    EXPECT_EQ(At(p, 700, -400), MatchMap::kBomb) << "the zone's edge, 200 from its point";
    EXPECT_EQ(At(p, 600, -450), clear) << "inside the zone stays clear";
}

TEST(MatchMap, BadLinesAndFarPointsDrawNothingAndNeverFail) {
    MatchMap map;
    map.SetBackground(Grey());
    // Drawn from the same map that takes the bad lines, so drawing must also leave the stored
    // background unmarked.
    const engine::Picture before = map.Draw();
    // The plane's ends at 1e30 either side would, taken literally, give a line through the middle
    // of the picture; it is expected to be dropped. Such values do not fit an int, and converting
    // them to one is undefined in C++.
    for (const std::string& line :
         {std::string("not json"), std::string("{\"kind\":\"character_pose\""),
          Line(1, "circle", {{"safePos", "x"}, {"safeRadius", 10}}),
          Line(1, "circle", {{"safePos", P(0, 0, 0)}, {"safeRadius", -5}}),
          Line(1, "bomb", {{"pos", nlohmann::json::array({1, 2})}}),
          Line(1, "death", {{"view", 9}, {"killer", "x"}, {"local", true}}),
          Line(1, "match_end", {{"winner", true}}),
          Line(1, "plane_create", {{"left", P(-1e30, 0, 0)}, {"right", P(1e30, 0, 0)}})})
        map.OnTraceLine(0, line);
    map.OnTraceLine(0, Line(1, "airdrop_land", {{"pos", P(5e6, 0, 5e6)}}));
    EXPECT_TRUE(map.Deaths().empty());
    EXPECT_EQ(map.Draw().pixels, before.pixels);
}

TEST(MatchMap, AHostRunWritesAPngWithThePathUnderItsPoses) {
    hosttest::TempFolder folder;
    auto o = hosttest::Options(folder, 12);
    o.practice = true;
    o.mapFile = folder / "map.png";
    hosttest::HostRun run = hosttest::RunHost(o);
    ASSERT_EQ(run.exitCode, 0);

    std::ifstream in(o.mapFile, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string why;
    auto picture = engine::DecodePng(bytes.str(), 4096, &why);
    ASSERT_TRUE(picture) << why;
    EXPECT_EQ(picture->width, MatchMap::kDefaultPixels) << "the island's picture is the background";

    long long view = -1;
    for (const auto& e : run.Of("character_spawn"))
        if (e.value("local", false) && e.value("scene", "") == "MainScene_Offline")
            view = e.value("view", 0LL);
    ASSERT_GE(view, 0);
    int poses = 0;
    for (const auto& e : run.Of("character_pose")) {
        // Dead poses are skipped because they add nothing to the path.
        if (e.value("view", -1LL) != view || e.value("state", "") == "dead") continue;
        ++poses;
        const auto& pos = e["pos"];
        EXPECT_EQ(At(*picture, pos[0].get<double>(), pos[2].get<double>()), MatchMap::PathColour(0))
            << e.dump();
    }
    // Without this count, a trace with no poses would pass the loop unchecked.
    EXPECT_GE(poses, 5);
}

}  // namespace
