/*
 * Checks how muting, clamping and shutdown affect the music and effects volumes. Two fake backends
 * record every volume the application hands them, so a test can compare the setting the
 * application keeps with the value that was really sent. The settings stay as asked, while the
 * backends get 0 during a mute and values within 0 to 1 otherwise.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/sound/dsound_manager.h"
#include "kavo/sound/music_interface.h"

using namespace Kavo;

namespace {

class VolumeMusic : public MusicInterface {
public:
    explicit VolumeMusic(std::vector<double>& volumes) : mVolumes(volumes) {}
    void SetVolume(double volume) override { mVolumes.push_back(volume); }
    std::vector<double>& mVolumes;
};

// A silent sound manager that keeps the volumes it is given.
class VolumeSounds : public DSoundManager {
public:
    explicit VolumeSounds(std::vector<double>& volumes) : DSoundManager(nullptr, false), mVolumes(volumes) {}
    void SetVolume(double volume) override { mVolumes.push_back(volume); }
    std::vector<double>& mVolumes;
};

// The vectors are declared before the application and so are destroyed after it; the backends it
// owns hold references to them.
struct VolumeApp {
    VolumeApp() {
        app.mMusicInterface = std::make_unique<VolumeMusic>(music);
        app.mSoundManager = std::make_unique<VolumeSounds>(sfx);
    }
    std::vector<double> music;
    std::vector<double> sfx;
    KavoAppBase app;
};

} // namespace

// The total count goes 1, 2, 1 here, with one automatic mute left over. The manual unmute
// therefore does not bring the sound back, and only the automatic one reaches 0 and sends the
// stored volumes.
TEST(Volumes, MutingCountsAndAVolumeSetWhileMutedWaitsForTheLastUnmute) {
    VolumeApp v;
    v.app.Mute(false);
    v.app.Mute(true);
    v.app.Unmute(false);
    EXPECT_TRUE(v.app.IsMuted());
    EXPECT_EQ(v.app.mAutoMuteCount, 1);
    v.app.SetMusicVolume(0.5);
    v.app.SetSfxVolume(0.25);
    EXPECT_EQ(v.music.back(), 0.0);
    EXPECT_EQ(v.sfx.back(), 0.0);
    EXPECT_EQ(v.app.GetMusicVolume(), 0.5);
    v.app.Unmute(true);
    EXPECT_FALSE(v.app.IsMuted());
    EXPECT_EQ(v.app.mAutoMuteCount, 0);
    EXPECT_EQ(v.music.back(), 0.5);
    EXPECT_EQ(v.sfx.back(), 0.25);
    // Unmuting at 0 changes no count and applies the volumes again.
    v.music.clear();
    v.app.Unmute(false);
    EXPECT_EQ(v.app.mMuteCount, 0);
    EXPECT_EQ(v.music, std::vector<double>{0.5});
}

TEST(Volumes, BackendsOnlyGetVolumesWithinZeroToOne) {
    VolumeApp v;
    for (const auto& [asked, given] : {std::pair{1.5, 1.0}, std::pair{-0.25, 0.0}, std::pair{0.75, 0.75}}) {
        v.app.SetMusicVolume(asked);
        v.app.SetSfxVolume(asked);
        EXPECT_EQ(v.music.back(), given) << asked;
        EXPECT_EQ(v.sfx.back(), given) << asked;
        // The setting itself is kept as asked.
        EXPECT_EQ(v.app.GetSfxVolume(), asked);
    }
}

// Without a music interface or sound manager, setting volumes and playing samples must do no harm,
// and the master volume reads as 0.
TEST(Volumes, WithoutBackendsVolumesAreOnlyStored) {
    KavoAppBase app;
    app.SetMusicVolume(0.3);
    app.SetSfxVolume(0.4);
    app.PlaySample(1);
    app.PlaySample(1, 100);
    EXPECT_EQ(app.GetMusicVolume(), 0.3);
    EXPECT_EQ(app.GetSfxVolume(), 0.4);
    EXPECT_EQ(app.GetMasterVolume(), 0.0);
}

// The 's' key saves both volumes and sets them to 0, and Shutdown puts the saved ones back only
// during playback. So a toggled playback ends with 0.5 and 0.25 again, while the same toggle
// outside playback leaves 0. A playback that was never toggled takes over the initial zeros.
TEST(Volumes, ShuttingDownAPlaybackKeepsTheVolumesTheDemoSoundToggleSaved) {
    struct Case {
        bool playing;
        bool toggled;
        double music;
        double sfx;
    };
    // Never toggled, the saved volumes are 0.
    const Case cases[] = {{true, true, 0.5, 0.25}, {true, false, 0.0, 0.0}, {false, true, 0.0, 0.0},
                          {false, false, 0.5, 0.25}};
    for (const Case& c : cases) {
        KavoAppBase app;
        app.mPlayingDemo = c.playing;
        app.SetMusicVolume(0.5);
        app.SetSfxVolume(0.25);
        if (c.toggled)
            app.DemoControlChar('s');
        app.Shutdown();
        EXPECT_EQ(app.GetMusicVolume(), c.music) << c.playing << c.toggled;
        EXPECT_EQ(app.GetSfxVolume(), c.sfx) << c.playing << c.toggled;
    }
}
