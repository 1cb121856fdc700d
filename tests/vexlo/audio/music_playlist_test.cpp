/*
 * Drives a MusicPlaylist against a fake music player that records each call. The list asks the
 * application's music interface to load and fade in a song, and its update() notices when that
 * song no longer plays and moves on. The tests end songs by hand, so no real playback time passes,
 * and then compare the recorded files, song ids and fades. The application must exist before a
 * list plays, as it holds the interface the list reaches.
 */
#include "vexlo/audio/music_playlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "kavo/app/kavo_app_base.h"
#include "kavo/pak_test_archive.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/sound/dsound_manager.h"
#include "kavo/sound/music_interface.h"
#include "kavo/sound_test_support.h"
#include "platform/crt_random.h"
#include "vexlo/audio/music.h"

using tarvo::vexlo::MusicPlaylist;

namespace {

// Songs play from their fade-in until the test ends them; files named "bad..." do not load.
class FakeMusic : public Kavo::MusicInterface {
public:
    bool LoadMusic(int song, const std::string& file) override {
        // Recorded before the outcome is known, so failed attempts count as loads too.
        loads.emplace_back(song, file);
        if (file.starts_with("bad"))
            return false;
        loaded.insert(song);
        return true;
    }
    void FadeIn(int song, int offset, double speed, bool no_loop) override {
        EXPECT_EQ(offset, 0);
        EXPECT_DOUBLE_EQ(speed, 0.002);
        EXPECT_TRUE(no_loop);
        // A song whose load failed never counts as playing, which to the list looks the same as a
        // track that has ended.
        if (loaded.count(song))
            playing.insert(song);
    }
    void FadeOut(int song, bool stop, double) override {
        EXPECT_TRUE(stop);
        faded.push_back(song);
    }
    void UnloadMusic(int song) override {
        unloaded.push_back(song);
        // Forgetting the song in both sets means a later FadeIn of this id would not play unless
        // it is loaded again.
        loaded.erase(song);
        playing.erase(song);
    }
    void PauseAllMusic() override { ++pauses; }
    void ResumeAllMusic() override { ++resumes; }
    bool IsPlaying(int song) override { return playing.count(song) != 0; }

    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& [song, file] : loads)
            out.push_back(file);
        return out;
    }
    // Needs at least one earlier load: back() on an empty vector is undefined.
    int last_song() const { return loads.back().first; }
    // Only the playing mark goes; the list is not told and finds out through IsPlaying at its next
    // update.
    void end(int song) { playing.erase(song); }

    std::vector<std::pair<int, std::string>> loads;
    std::set<int> loaded;
    std::set<int> playing;
    std::vector<int> faded;
    std::vector<int> unloaded;
    int pauses = 0;
    int resumes = 0;
};

const int window = 0; // any non-null address stands for the main window

class PlaylistTest : public ::testing::Test {
protected:
    PlaylistTest() {
        // Set before the sound manager below is constructed, so that the variable is already in
        // place for it.
        setenv("VERDEL_HEADLESS", "1", 1);
        app.mSoundManager = std::make_unique<Kavo::DSoundManager>(&window, false);
        // The raw pointer is kept to inspect the fake, while reset() hands ownership to the
        // application; the tests must not delete it.
        app.mMusicInterface.reset(music = new FakeMusic);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folders.Work() / name, std::ios::binary) << bytes;
    }
    void load(const std::string& lines) {
        write("list.txt", lines);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(list.load("list.txt"));
    }
    // Ends the playing track and lets the list move on.
    void finish_track() {
        music->end(music->last_song());
        list.update();
    }

    // Members are destroyed in reverse order: the list goes first, while the application and the
    // fake still exist, and the working folder goes last.
    sound_test::TempFolders folders;
    Kavo::KavoAppBase app;
    FakeMusic* music = nullptr; // owned by the application
    MusicPlaylist list;
};

TEST_F(PlaylistTest, InListOrderTracksCycleAndAStopStartsOver) {
    load("a.ogg\nb.ogg\nc.ogg\n");
    list.play();
    finish_track();
    finish_track();
    finish_track();
    EXPECT_EQ(music->files(), (std::vector<std::string>{"a.ogg", "b.ogg", "c.ogg", "a.ogg"}));
    // Song ids count from 0, one per start.
    EXPECT_EQ(music->loads.front().first, 0);
    EXPECT_EQ(music->last_song(), 3);
    // Song 2 has been faded but not yet unloaded: its fade-out came in the last update, and the
    // unloading waits for the one after.
    EXPECT_EQ(music->faded, (std::vector<int>{0, 1, 2}));
    // Ended fades are unloaded at the next update, before the next track starts.
    EXPECT_EQ(music->unloaded, (std::vector<int>{0, 1}));

    list.stop();
    EXPECT_FALSE(list.is_playing());
    EXPECT_EQ(music->faded.back(), 3);
    list.play();
    // The stop puts the position back to the first track, but the ids go on counting, hence 4 and
    // not 0.
    EXPECT_EQ(music->loads.back(), std::make_pair(4, std::string("a.ogg")));
}

TEST_F(PlaylistTest, AnotherListTakesOverAtTheNextTrack) {
    load("a.ogg\nb.ogg\n");
    list.play();
    write("other.txt", "x.ogg\ny.ogg\nz.ogg\n");
    ASSERT_TRUE(list.load("other.txt"));
    EXPECT_EQ(list.file_name(), "other.txt");
    EXPECT_TRUE(list.is_playing());
    // Loading alone starts nothing; the track of the old list keeps playing until the next start.
    EXPECT_EQ(music->files().size(), 1u);
    list.play(); // the old position carries over: index 0 + 1
    EXPECT_EQ(music->files().back(), "y.ogg");
    EXPECT_FALSE(list.load("none.txt"));
    EXPECT_EQ(list.file_name(), "other.txt");
}

TEST_F(PlaylistTest, LinesLoseTheirEndingsAndLongLinesSplit) {
    // The name exists only inside the archive, so this list can only have come through the pak
    // interface.
    write("list.pak", pak_test::ArchiveBytes({{"packed.txt", "p1\r\np2\r\n"}}));
    ASSERT_TRUE(GetPakInterface()->AddPakFile((folders.Work() / "list.pak").string()));
    ASSERT_TRUE(list.load("packed.txt"));
    list.play();
    list.next();
    list.stop();
    // The 1500 characters come back as pieces of 1023 and 477, each a track of its own. The blank
    // line is a track as well, with an empty name.
    load("d1\r\n\r\n" + std::string(1500, 'L') + "\n");
    list.next();
    list.next();
    list.next();
    list.next();
    EXPECT_EQ(music->files(), (std::vector<std::string>{"p1", "p2", "d1", "", std::string(1023, 'L'),
                                                        std::string(477, 'L')}));
}

TEST_F(PlaylistTest, InRandomOrderEachTrackIsRandModuloTheCount) {
    load("a\nb\nc\n");
    list.set_order(1);
    // With three tracks, 5 % 3 = 2 picks "c" twice and 3 % 3 = 0 picks "a"; the same track may
    // follow itself.
    platform::ForcedCrtRand forced({5, 5, 3});
    list.play();
    list.next();
    list.next();
    EXPECT_EQ(music->files(), (std::vector<std::string>{"c", "c", "a"}));
    // With this order next() still fades out the current track, the third fade, but starts no
    // other, so the loads stay at three.
    list.set_order(2);
    list.next();
    EXPECT_EQ(music->files().size(), 3u);
    EXPECT_EQ(music->faded.size(), 3u);
}

// A track ends by the sound device's clock: its random successor leaves the game's seeded sequence alone.
TEST_F(PlaylistTest, InRandomOrderTheGamesGeneratorIsNotDrawn) {
    load("a\nb\nc\n");
    list.set_order(1);
    // The seed doubles as the expected state at the end: a single draw from this generator would
    // have moved it away from 7.
    platform::crt_srand(7);
    list.play();
    finish_track();
    list.next();
    EXPECT_EQ(music->files().size(), 3u);
    EXPECT_EQ(platform::crt_rand_state(), 7u);
}

TEST_F(PlaylistTest, APausedListLeavesAnEndedTrack) {
    load("a\nb\n");
    list.play();
    list.pause();
    EXPECT_TRUE(list.is_paused());
    EXPECT_EQ(music->pauses, 1);
    // The track ends during the pause and the update must leave it at that; only the update after
    // resume() may start "b".
    finish_track();
    EXPECT_EQ(music->files().size(), 1u);
    list.resume();
    EXPECT_EQ(music->resumes, 1);
    list.update();
    EXPECT_EQ(music->files().back(), "b");
}

TEST_F(PlaylistTest, AListOfFailingTracksRestsAfterOneCycle) {
    load("bad1\nbad2\n");
    list.play();
    // More updates than tracks, to show that the list does not keep retrying files that failed.
    for (int pass = 0; pass < 5; ++pass)
        list.update();
    EXPECT_EQ(music->files(), (std::vector<std::string>{"bad1", "bad2"}));
    list.play();
    list.update();
    // A new play() allows one more cycle: two further attempts, 2 + 2 = 4.
    EXPECT_EQ(music->files().size(), 4u);
    // A good track in the list keeps it going.
    load("bad1\ngood\n");
    list.play();
    finish_track();
    list.update();
    EXPECT_EQ(music->files().back(), "good");
}

TEST_F(PlaylistTest, AnEmptyListStartsNothing) {
    // Song ids are numbered process-wide: the list took none when the next one follows on.
    const int before = tarvo::vexlo::load_music("x");
    // Counted after the first load_music, so that anything this call itself recorded does not blur
    // the comparison.
    const size_t loads = music->loads.size();
    load("");
    list.play();
    list.update();
    EXPECT_EQ(music->loads.size(), loads);
    EXPECT_EQ(tarvo::vexlo::load_music("y"), before + 1);
}

} // namespace
