/*
 * Drives the music backend with a hand-moved clock and compares the stereo 16-bit frames captured
 * from a sound device with values worked out by hand or with another play of the same song. The
 * fixture opens both and starts a capture; a test then makes a handle, plays it and advances the
 * clock, and the capture grows by the time passed. Streams, tracker modules and samples share the
 * channel calls, but each kind has its own calls to load and free it. Stream and sample positions
 * are byte offsets, tracker positions are order numbers with a marker bit.
 */
#include "platform/audio/music_backend.h"
#include "platform/clock.h"
#include "support/output_frames.h"
#include "support/music_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::audio {
namespace {

class MusicBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VERDEL_HEADLESS", "1", 1);
        set_master_volume(65535);
        backend = MusicBackend::acquire();
        ASSERT_TRUE(backend->open());
        ASSERT_EQ(SoundDevice::create(device), DS_OK);
        device->start_capture(frames_in_ms(1000));
    }

    // The argument is often a temporary, so a copy goes into files and the backend gets a pointer
    // to that copy, which lasts as long as the fixture.
    MusicHandle stream(const music_test::Bytes& file, uint32_t flags = 0) {
        files.push_back(file);
        return backend->stream_create(files.back().data(), files.back().size(), flags);
    }

    ManualClock clock_{1000};
    ScopedClock scoped_{clock_};
    std::shared_ptr<MusicBackend> backend;
    std::unique_ptr<SoundDevice> device;
    std::vector<music_test::Bytes> files;
};

TEST_F(MusicBackendTest, StreamPlaysAtItsVolumeAndPanAndStopsAtItsEnd) {
    const MusicHandle h = stream(music_test::constant_wav(44100, 2205, 10000));
    ASSERT_NE(h, 0u);
    // Volume 50 halves 10000 to 5000 on both sides; pan 50 then halves the left side again to
    // 2500.
    ASSERT_TRUE(backend->channel_set_attributes(h, MUSIC_KEEP_FREQUENCY, 50, 50)); // right: left side halved
    ASSERT_TRUE(backend->channel_play(h, true));
    EXPECT_EQ(backend->channel_is_active(h), MUSIC_ACTIVE_PLAYING);
    clock_.advance_ms(100);
    EXPECT_EQ(backend->channel_is_active(h), MUSIC_ACTIVE_STOPPED);
    // Positions count bytes: 2205 mono frames of two bytes give 4410, and a stream that has ended
    // stays at that end.
    EXPECT_EQ(backend->channel_get_position(h), 2205u * 2);

    const std::vector<int16_t> out = device->captured_frames();
    ASSERT_EQ(out.size(), frames_in_ms(100) * 2);
    for (size_t f = 0; f < out.size() / 2; ++f) {
        // The song's rate equals the output's, so its 2205 frames fill exactly the first 2205 of
        // the 4410 captured; the rest is silence.
        ASSERT_EQ(out[2 * f], f < 2205 ? 2500 : 0) << f;
        ASSERT_EQ(out[2 * f + 1], f < 2205 ? 5000 : 0) << f;
    }
    // Played again after its end, it starts over.
    ASSERT_TRUE(backend->channel_play(h, false));
    EXPECT_EQ(backend->channel_get_position(h), 0u);
}

TEST_F(MusicBackendTest, StreamLoopsPausesAndSeeksByBytes) {
    const MusicHandle h = stream(music_test::constant_wav(22050, 441, 1000), MUSIC_FLAG_LOOP); // 20 ms
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(backend->channel_play(h, false));
    clock_.advance_ms(100);
    EXPECT_EQ(backend->channel_is_active(h), MUSIC_ACTIVE_PLAYING);

    ASSERT_TRUE(backend->channel_set_position(h, 200));
    EXPECT_EQ(backend->channel_get_position(h), 200u);
    EXPECT_FALSE(backend->channel_set_position(h, 441 * 2)); // past the end
    ASSERT_TRUE(backend->channel_pause(h));
    EXPECT_EQ(backend->channel_is_active(h), MUSIC_ACTIVE_PAUSED);
    clock_.advance_ms(50);
    EXPECT_EQ(backend->channel_get_position(h), 200u);
    ASSERT_TRUE(backend->channel_play(h, false));
    EXPECT_EQ(backend->channel_is_active(h), MUSIC_ACTIVE_PLAYING);

    // Without the loop flag it runs out.
    ASSERT_TRUE(backend->channel_set_flags(h, 0));
    clock_.advance_ms(100);
    EXPECT_EQ(backend->channel_is_active(h), MUSIC_ACTIVE_STOPPED);
    // The whole output paused: nothing moves.
    ASSERT_TRUE(backend->channel_play(h, true));
    backend->stop();
    clock_.advance_ms(100);
    EXPECT_EQ(backend->channel_get_position(h), 0u);
    backend->start();
}

TEST_F(MusicBackendTest, GlobalStreamVolumeScalesStreams) {
    const MusicHandle h = stream(music_test::constant_wav(44100, 44100, 8000));
    backend->set_global_volumes(100, 25);
    ASSERT_TRUE(backend->channel_play(h, true));
    clock_.advance_ms(10);
    const std::vector<int16_t> out = device->captured_frames();
    ASSERT_FALSE(out.empty());
    // The second argument scales streams: 8000 * 25 / 100 = 2000. It was set before the play, so
    // already the first frame has the new level, with no ramp down from 8000.
    EXPECT_EQ(out[0], 2000);
    EXPECT_EQ(out.back(), 2000);
    backend->set_global_volumes(100, 100);
}

TEST_F(MusicBackendTest, AVolumeDraggedWhileASongPlaysRampsInsteadOfStepping) {
    const MusicHandle h = stream(music_test::constant_wav(44100, 44100, 8000));
    ASSERT_TRUE(backend->channel_play(h, true));
    clock_.advance_ms(10);
    backend->set_global_volumes(100, 0); // the music slider dragged to 0
    clock_.advance_ms(20);
    ASSERT_TRUE(backend->channel_set_attributes(h, MUSIC_KEEP_FREQUENCY, 100, MUSIC_KEEP_PAN));
    backend->set_global_volumes(100, 100);
    clock_.advance_ms(20);
    const std::vector<int16_t> out = device->captured_frames();
    ASSERT_EQ(out.size(), frames_in_ms(50) * 2);
    int largest = 0;
    for (size_t f = 1; f < out.size() / 2; ++f)
        largest = std::max(largest, std::abs(out[2 * f] - out[2 * f - 2]));
    // A full swing of 8000 spread over 441 frames, 10 ms at the output rate, is 18 a frame in
    // whole numbers; 2 more allow for rounding. A volume applied at once would show as a step of
    // 8000.
    EXPECT_LE(largest, 8000 / 441 + 2);
    // At 25 ms the ramp that began at 10 ms has run out, and the one back up starts only at 30 ms.
    EXPECT_EQ(out[2 * frames_in_ms(25)], 0);
    EXPECT_EQ(out.back(), 8000);
}

TEST_F(MusicBackendTest, TrackerModuleRendersAndKeepsOrderPositions) {
    const music_test::Bytes mod = music_test::tiny_mod(3);
    const MusicHandle looping = backend->music_load(mod.data(), mod.size(), MUSIC_FLAG_LOOP);
    const MusicHandle once = backend->music_load(mod.data(), mod.size(), 0);
    ASSERT_NE(looping, 0u);
    ASSERT_NE(once, 0u);

    ASSERT_TRUE(backend->channel_play(once, true));
    clock_.advance_ms(100);
    const std::vector<int16_t> out = device->captured_frames();
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int16_t s) { return s != 0; }));
    // Three one-row orders: over in well under a second, unless it loops.
    ASSERT_TRUE(backend->channel_play(looping, true));
    clock_.advance_ms(1000);
    EXPECT_EQ(backend->channel_is_active(once), MUSIC_ACTIVE_STOPPED);
    EXPECT_EQ(backend->channel_is_active(looping), MUSIC_ACTIVE_PLAYING);

    // An order position carries the marker bit; the callers pass it sign-extended.
    ASSERT_TRUE(backend->channel_stop(looping));
    // Bit 31 is the marker and the low 16 bits are the order. Through int32_t and int64_t
    // 0x80000002 becomes 0xFFFFFFFF80000002, so the upper half must not make the position invalid.
    EXPECT_TRUE(backend->channel_set_position(looping, uint64_t(int64_t(int32_t(0x80000002u)))));
    EXPECT_EQ(backend->channel_get_position(looping) & 0xFFFF, 2u);
    EXPECT_FALSE(backend->channel_set_position(looping, 2));               // no marker
    EXPECT_FALSE(backend->channel_set_position(looping, 0x80000000u | 7)); // no such order
    EXPECT_TRUE(backend->music_set_attribute(looping, 0, 100));
    // stream_free refuses a module's handle and leaves it alive for music_free; the freed handle
    // then reports as stopped.
    EXPECT_FALSE(backend->stream_free(looping));
    EXPECT_TRUE(backend->music_free(looping));
    EXPECT_EQ(backend->channel_is_active(looping), MUSIC_ACTIVE_STOPPED);
}

TEST_F(MusicBackendTest, BadSongDataGivesNoHandle) {
    const music_test::Bytes junk(600, 0x55);
    music_test::Bytes truncated = music_test::constant_wav(44100, 100, 1);
    // 100 frames make 200 data bytes; 150 cut off leave 50, or 25 whole frames. The song is still
    // accepted, shortened to what is there, and its last frame starts at byte 48.
    truncated.erase(truncated.end() - 150, truncated.end()); // the data chunk claims more than there is
    music_test::Bytes bad_ogg = {'O', 'g', 'g', 'S', 0, 1, 2, 3};
    // A last chunk of odd length whose pad byte would lie past the end.
    music_test::Bytes odd_end = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k', 1, 0, 0, 0, 9};
    // The chunk's one byte is the last of the 21 in the file, so skipping on to the even offset
    // would land at 22, past the end.
    EXPECT_EQ(stream(odd_end), 0u);
    EXPECT_EQ(stream(junk), 0u);
    EXPECT_EQ(stream(bad_ogg), 0u);
    EXPECT_EQ(stream({}), 0u);
    EXPECT_EQ(backend->music_load(junk.data(), junk.size(), 0), 0u);
    EXPECT_EQ(backend->music_load(nullptr, 0, 0), 0u);
    const MusicHandle h = stream(truncated);
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(backend->channel_set_position(h, 48));
    EXPECT_FALSE(backend->channel_set_position(h, 50));
}

TEST_F(MusicBackendTest, SamplePlaysItsLoopRegion) {
    std::vector<int16_t> frames(100, 0);
    for (int i = 50; i < 100; ++i)
        frames[size_t(i)] = 3000;
    const music_test::Bytes file = music_test::wav(1, 44100, frames);
    const MusicHandle sample = backend->sample_load(file.data(), file.size());
    ASSERT_NE(sample, 0u);
    ASSERT_TRUE(backend->sample_set_loop_points(sample, 50, 99));
    const MusicHandle channel = backend->sample_play(sample);
    ASSERT_NE(channel, 0u);
    ASSERT_TRUE(backend->channel_set_flags(channel, MUSIC_FLAG_LOOP));
    EXPECT_TRUE(backend->sample_free(sample)); // the playing channel keeps its frames
    clock_.advance_ms(20);
    const std::vector<int16_t> out = device->captured_frames();
    ASSERT_EQ(out.size(), frames_in_ms(20) * 2);
    // The first pass plays the 50 silent frames once; after it the channel goes back to frame 50
    // and not to 0, otherwise frames 100 to 149 would be silent again.
    for (size_t f = 50; f < out.size() / 2; ++f)
        ASSERT_EQ(out[2 * f], 3000) << f;
    EXPECT_EQ(backend->channel_is_active(channel), MUSIC_ACTIVE_PLAYING);
}

// An Ogg stream is decoded as it plays: what it plays, across a seek ahead and its loop, is what its
// whole decode, loaded as a sample, plays.
TEST_F(MusicBackendTest, AnOggStreamPlaysAsItsWholeDecode) {
    std::ifstream in(std::filesystem::path(VERDEL_TEST_DATA_DIR) / "sound" / "chime.ogg", std::ios::binary);
    const music_test::Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const MusicHandle sample = backend->sample_load(file.data(), file.size());
    ASSERT_NE(sample, 0u);
    MusicSampleInfo info;
    ASSERT_TRUE(backend->sample_info(sample, info));
    const uint64_t frame_bytes = uint64_t(info.channels) * sizeof(int16_t);
    const uint64_t ms = uint64_t(info.frames) * 1000 / info.rate;
    const auto play = [&](MusicHandle channel) {
        device->start_capture(frames_in_ms(3 * ms));
        EXPECT_TRUE(backend->channel_set_flags(channel, MUSIC_FLAG_LOOP));
        EXPECT_TRUE(backend->channel_play(channel, true));
        clock_.advance_ms(ms / 4);
        // Dividing by 4 before multiplying by frame_bytes keeps the offset on a whole frame. From
        // three quarters on, a further ms passes the end and goes round the loop.
        EXPECT_TRUE(backend->channel_set_position(channel, uint64_t(info.frames) * 3 / 4 * frame_bytes));
        clock_.advance_ms(ms);
        // Stopped here, or the looping channel would be mixed into the next play's capture.
        EXPECT_TRUE(backend->channel_stop(channel));
        // On to a whole second, so that both plays span the same count of frames.
        clock_.advance_ms(1000 - (ms / 4 + ms) % 1000);
        return device->captured_frames();
    };
    const std::vector<int16_t> whole = play(backend->sample_play(sample));
    const std::vector<int16_t> streamed = play(stream(file));
    ASSERT_EQ(streamed.size(), whole.size());
    EXPECT_TRUE(streamed == whole);
    // Two silent captures would be equal too, so the play has to hold some sound.
    EXPECT_NE(std::count(whole.begin(), whole.end(), 0), std::ptrdiff_t(whole.size()));
}

// Time nobody hears (a headless run not capturing) moves an Ogg stream on without decoding it:
// through its loop it is where a heard play is, and what it plays next is what that play plays.
TEST_F(MusicBackendTest, AnOggStreamMovesOnUnheardAsItWouldHavePlayed) {
    std::ifstream in(std::filesystem::path(VERDEL_TEST_DATA_DIR) / "sound" / "chime.ogg", std::ios::binary);
    const music_test::Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto play = [&](bool heard_first) {
        std::vector<uint64_t> positions;
        // A length of 0 captures nothing, so the 2500 ms of steps pass unheard; 3000 ms cover them
        // all.
        device->start_capture(heard_first ? frames_in_ms(3000) : 0);
        const MusicHandle channel = stream(file, MUSIC_FLAG_LOOP);
        EXPECT_TRUE(backend->channel_play(channel, true));
        // Past the song's end and round its loop, in steps shorter than a second.
        for (int step = 0; step < 25; ++step) {
            clock_.advance_ms(100);
            positions.push_back(backend->channel_get_position(channel));
        }
        device->start_capture(frames_in_ms(500));
        clock_.advance_ms(500);
        EXPECT_EQ(backend->channel_is_active(channel), MUSIC_ACTIVE_PLAYING);
        // Each play takes 2500 + 500 ms, whole seconds, so both start at the same fraction of a
        // second and rounding from time to frames falls alike.
        EXPECT_TRUE(backend->channel_stop(channel));
        return std::make_pair(positions, device->captured_frames());
    };
    const auto [heard_positions, heard_next] = play(true);
    const auto [unheard_positions, unheard_next] = play(false);
    EXPECT_EQ(unheard_positions, heard_positions);
    ASSERT_EQ(unheard_next.size(), frames_in_ms(500) * 2);
    EXPECT_TRUE(unheard_next == heard_next);
    EXPECT_NE(std::count(heard_next.begin(), heard_next.end(), 0), std::ptrdiff_t(heard_next.size()));
}

} // namespace
} // namespace platform::audio
