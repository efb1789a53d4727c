// Audio sources: isPlaying from the clip's length, pitch and time played; clips from the
// sound bank; one-shots, pause, stop, disable; the listener's volume and pause.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Builds the sound bank these tests run on, mapping each clip name to its length in seconds.
// "Broken" has a negative length, which the clip lookup must refuse. The templates cover three
// ways to fill a source's clip: Door names a real clip and plays it at pitch 2, Silent gives null,
// and Typo names a clip that the bank doesn't hold.
std::shared_ptr<ContentLibrary> BankContent() {
    auto lib = std::make_shared<ContentLibrary>();
    lib->AddData("audio/clips",
                 nlohmann::json{{"Click", 0.25}, {"Door", 1.0}, {"Engine", 2.0}, {"Broken", -1}});
    lib->AddTemplate("Props/Door", nlohmann::json::parse(R"({"object": {"name": "Door", "components": [
        {"type": "AudioSource", "clip": "Door", "volume": 0.5, "pitch": 2.0}]}})"));
    lib->AddTemplate("Props/Silent", nlohmann::json::parse(R"({"object": {"name": "Silent", "components": [
        {"type": "AudioSource", "clip": null}]}})"));
    lib->AddTemplate("Props/Typo", nlohmann::json::parse(R"({"object": {"name": "Typo", "components": [
        {"type": "AudioSource", "clip": "Dor"}]}})"));
    return lib;
}

// Frames (of 1/30 s) after Play during which the source still reads as playing.
int FramesPlaying(Context& ctx, AudioSource& source, int limit = 200) {
    source.Play();
    int frames = 0;
    // The limit ends the loop for sources that never finish, so a looping clip or one at pitch 0
    // returns exactly the limit.
    while (frames < limit) {
        ctx.StepFrame();
        // The check follows the step, so the frame in which the clip ends is not counted: a 1 s
        // clip ends on step 30 and the result is 29.
        if (!source.isPlaying()) break;
        ++frames;
    }
    return frames;
}

}  // namespace

TEST(AudioSource, IsPlayingFollowsClipLengthAndPitch) {
    testsupport::TestWorld world(RegisterAudio, BankContent());
    Context& ctx = world.AddContext();
    struct Case {
        float length, pitch;
        bool loop;
        int frames;  // frame starts after Play that still read playing
    };
    // For a clip that ends, the count is length / |pitch| * 30 - 1. Length 1 at pitch 2 lasts 15
    // frames and gives 14, while 0.5 at pitch 0.5 lasts 30 and gives 29. A negative pitch takes as
    // long as its positive twin, and a zero-length clip is over by the first step.
    const Case cases[] = {
        {1.0f, 1.0f, false, 29}, {1.0f, 2.0f, false, 14}, {0.5f, 0.5f, false, 29},  {1.0f, -1.0f, false, 29},
        {0.0f, 1.0f, false, 0},  {1.0f, 1.0f, true, 200}, {1.0f, 0.0f, false, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + " pitch " + std::to_string(c.pitch));
        auto& source = ctx.CreateGameObject("s").AddComponent<AudioSource>();
        source.clip = AudioClip{"Clip", c.length};
        source.pitch = c.pitch;
        source.loop = c.loop;
        // The source was added with no clip, and assigning one afterwards must not start it.
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(FramesPlaying(ctx, source), c.frames);
    }
    // A playing source reads the same everywhere in a frame, and its position is the time played.
    auto& source = ctx.CreateGameObject("s").AddComponent<AudioSource>();
    source.clip = AudioClip{"Clip", 1.0f};
    source.Play();
    EXPECT_TRUE(source.isPlaying());  // at once, inside the frame of the call
    ctx.StepFrames(15);
    // Fifteen steps of 1/30 s add up to 0.5 s; the tolerance absorbs float rounding.
    EXPECT_NEAR(source.time(), 0.5f, 1e-5f);
    EXPECT_EQ(source.playCount(), 1);
}

TEST(AudioSource, ClipsComeFromTheSoundBank) {
    testsupport::TestWorld world(RegisterAudio, BankContent());
    Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);

    ASSERT_TRUE(AudioClip::Find("Click"));
    EXPECT_EQ(AudioClip::Find("Click")->length, 0.25f);
    EXPECT_FALSE(AudioClip::Find("Nope"));
    EXPECT_FALSE(AudioClip::Find("Broken"));  // a negative length is not a clip
    EXPECT_FALSE(AudioClip::Find(""));

    GameObject* door = ctx.Instantiate("Props/Door");
    ASSERT_NE(door, nullptr);
    auto* source = door->GetComponent<AudioSource>();
    EXPECT_EQ(source->clip.name, "Door");
    EXPECT_EQ(source->clip.length, 1.0f);
    EXPECT_EQ(source->volume, 0.5f);
    EXPECT_TRUE(source->isPlaying());  // playOnAwake
    // This loop also counts the step on which playback ends, so it reaches 15 where FramesPlaying
    // would return 14. The cap of 100 keeps a source that never stops from hanging the test.
    int frames = 0;
    while (source->isPlaying() && frames < 100) {
        ctx.StepFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 15);  // 1 s at pitch 2

    GameObject* silent = ctx.Instantiate("Props/Silent");
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->GetComponent<AudioSource>()->isPlaying());

    // A clip name that isn't in the bank fails the whole instantiation, whereas the null clip
    // above is valid and just leaves the source silent.
    EXPECT_EQ(ctx.Instantiate("Props/Typo"), nullptr);
    EXPECT_TRUE(ctx.Log().Contains("unknown audio clip \"Dor\""));
    EXPECT_TRUE(ctx.Log().Contains("AudioSource.clip: unknown audio clip"));
}

TEST(AudioSource, OneShotsPauseStopAndDisable) {
    testsupport::TestWorld world(RegisterAudio, BankContent());
    Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);
    GameObject& go = ctx.CreateGameObject("speaker");
    auto& source = go.AddComponent<AudioSource>();

    // A one-shot plays over the source without changing its clip.
    source.PlayOneShot(*AudioClip::Find("Click"), 0.7f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.clip.empty());
    ctx.StepFrames(7);
    EXPECT_TRUE(source.isPlaying());  // 7/30 s < 0.25 s
    // The eighth step brings the time to 8/30 = 0.267 s, past the clip's 0.25 s.
    ctx.StepFrame();
    EXPECT_FALSE(source.isPlaying());
    ASSERT_EQ(source.recentPlays().size(), 1u);
    EXPECT_EQ(source.recentPlays()[0].clip, "Click");
    EXPECT_EQ(source.recentPlays()[0].volumeScale, 0.7f);
    EXPECT_TRUE(source.recentPlays()[0].oneShot);
    // An empty clip is logged and not counted, so oneShotCount stays at the 1 from "Click".
    source.PlayOneShot(AudioClip{});
    EXPECT_TRUE(ctx.Log().Contains("without a clip"));
    EXPECT_EQ(source.oneShotCount(), 1);

    // Pause freezes the position; UnPause resumes; Stop ends the clip and one-shots.
    source.clip = *AudioClip::Find("Engine");
    source.Play();
    ctx.StepFrames(3);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    float at = source.time();
    // 100 frames are 3.3 s, longer than the 2 s clip, so a position that kept running would not
    // survive this wait unchanged.
    ctx.StepFrames(100);
    EXPECT_EQ(source.time(), at);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    // Gives Stop a one-shot to end as well as the clip. If it were left running, isPlaying would
    // stay true, since a one-shot alone is enough for that.
    source.PlayOneShot(*AudioClip::Find("Door"));
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);

    // Disabling stops; a disabled source does not start; enabling with playOnAwake plays.
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    source.SetEnabled(true);
    EXPECT_TRUE(source.isPlaying());
    // Deactivating the object silences the source even though the component itself is still
    // enabled.
    go.SetActive(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioListener, VolumeAndPauseArePerContext) {
    testsupport::TestWorld world(RegisterAudio, BankContent());
    Context& a = world.AddContext();
    Context& b = world.AddContext();
    // The static AudioListener calls take no context; they act on the one the current scope
    // selects, here a.
    ContextScope scope(a);
    a.Log().SetCapture(true);
    auto& source = a.CreateGameObject("s").AddComponent<AudioSource>();
    source.volume = 0.5f;
    EXPECT_EQ(source.EffectiveVolume(), 0.5f);
    AudioListener::SetVolume(0.5f);
    EXPECT_EQ(source.EffectiveVolume(), 0.25f);
    // Volume is clamped to 0..1, so 3 becomes 1 and -1 becomes 0. NaN is logged and the volume
    // still reads 0 afterwards.
    AudioListener::SetVolume(3.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::SetVolume(-1.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    AudioListener::SetVolume(std::nanf(""));
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_TRUE(a.Log().Contains("non-finite"));
    source.mute = true;
    EXPECT_EQ(source.EffectiveVolume(), 0.0f);
    {
        // a's volume is 0 by now, yet b still reads the full volume it started with.
        ContextScope other(b);
        EXPECT_EQ(AudioListener::volume(), 1.0f);
    }

    source.clip = AudioClip{"Clip", 0.1f};
    source.Play();
    AudioListener::SetPause(true);
    // Ten frames are 0.33 s, over three times the clip's 0.1 s. With the listener paused the clip
    // doesn't advance, but the source still reads as playing, unlike after its own Pause.
    a.StepFrames(10);
    EXPECT_TRUE(source.isPlaying());
    AudioListener::SetPause(false);
    // Three frames are the clip's full 0.1 s, counted from the release because none of it was used
    // up during the pause.
    a.StepFrames(3);
    EXPECT_FALSE(source.isPlaying());
}
