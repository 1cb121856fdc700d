/*
 * Checks the mixer by sound arithmetic: a headless device mixes against a manual clock, and the
 * frames it captured are compared with values worked out by hand. A test fills buffers or adds a
 * stream, plays, moves the clock on and then reads the capture, so each change lands at a known
 * time. Captured frames are interleaved, left at 2 * f and right at 2 * f + 1, at 44100 frames a
 * second. The last two tests stand outside the fixture and cover recording to a file and the gain
 * formula.
 */
#include "platform/audio/sound_device.h"
#include "platform/clock.h"
#include "support/output_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform::audio {
namespace {

// Gives each test a headless device that is already capturing, with room for 200 ms of output. A
// test that runs longer must start the capture again with a larger limit.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VERDEL_HEADLESS", "1", 1);
        // The master volume belongs to no device, so it is set to full before each test and put
        // back after it; otherwise one test's setting would scale the next one's samples.
        set_master_volume(65535);
        ASSERT_EQ(SoundDevice::create(device), DS_OK);
        ASSERT_TRUE(device->headless());
        device->start_capture(frames_in_ms(200));
    }
    void TearDown() override { set_master_volume(65535); }

    // A static buffer holding `frames` frames made by `sample(frame, channel)`.
    template <class F>
    std::unique_ptr<SoundBuffer> make_buffer(PcmFormat format, uint32_t frames, F sample) {
        // Samples are written as int16_t, so the format must have 16 bits. The 8-bit tone further
        // down fills its buffer itself for that reason.
        std::unique_ptr<SoundBuffer> buffer;
        EXPECT_EQ(device->create_sound_buffer(format, frames * format.block_align(), buffer), DS_OK);
        void* data = nullptr;
        uint32_t length = 0;
        // DSBLOCK_ENTIREBUFFER makes lock ignore the size given, so the 0 does not mean an empty
        // range.
        EXPECT_EQ(buffer->lock(0, 0, DSBLOCK_ENTIREBUFFER, &data, &length), DS_OK);
        auto* samples = static_cast<int16_t*>(data);
        for (uint32_t f = 0; f < frames; ++f)
            for (int c = 0; c < format.channels; ++c)
                samples[f * format.channels + c] = sample(f, c);
        EXPECT_EQ(buffer->unlock(data, length), DS_OK);
        return buffer;
    }

    bool playing(SoundBuffer& b) {
        uint32_t status = 0;
        EXPECT_EQ(b.get_status(status), DS_OK);
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    // Order matters: the clock must be in force before SetUp makes the device. Members go in
    // reverse order, so the device is destroyed while the clock still exists.
    ManualClock clock_{1000};
    ScopedClock scoped_{clock_};
    std::unique_ptr<SoundDevice> device;
};

TEST_F(MixerTest, OverlappingSoundsMixWithTheirVolumesAndPans) {
    auto a = make_buffer({1, 44100, 16}, 1000, [](uint32_t, int) { return int16_t(10000); });
    auto b = make_buffer({2, 44100, 16}, 500, [](uint32_t, int c) { return int16_t(c == 0 ? 4000 : -8000); });
    // Volumes and pans count hundredths of a decibel: -600 is 6 dB down, a gain of about 0.501.
    // They are set before play, so the first frame already has them; on a sounding buffer the
    // change would ramp.
    ASSERT_EQ(a->set_volume(-600), DS_OK);
    ASSERT_EQ(a->set_pan(-2000), DS_OK); // right side 20 dB down
    ASSERT_EQ(b->set_pan(DSBPAN_RIGHT), DS_OK);

    ASSERT_EQ(a->play(0), DS_OK);
    clock_.advance_ms(5);
    ASSERT_EQ(b->play(0), DS_OK);
    clock_.advance_ms(45);
    EXPECT_FALSE(playing(*a));
    EXPECT_FALSE(playing(*b));

    const std::vector<int16_t> out = device->captured_frames();
    // The capture reaches to the clock's present time, silence included, so its length is the 50
    // ms that passed and not the length of the sounds.
    ASSERT_EQ(out.size(), frames_in_ms(50) * 2);
    const size_t b_start = frames_in_ms(5);
    const double a_left = 10000 * attenuation_gain(-600);
    const double a_right = 10000 * attenuation_gain(-600) * attenuation_gain(-2000);
    for (size_t f = 0; f < out.size() / 2; ++f) {
        const bool a_on = f < 1000, b_on = f >= b_start && f < b_start + 500;
        const double left = (a_on ? a_left : 0); // b is panned hard right
        // Where both sound, the right side is about 501 - 8000 = -7499, and the left is about 5012
        // from the first buffer alone.
        const double right = (a_on ? a_right : 0) + (b_on ? -8000 : 0);
        ASSERT_NEAR(out[2 * f], left, 1.0) << "frame " << f;
        ASSERT_NEAR(out[2 * f + 1], right, 1.0) << "frame " << f;
    }
}

TEST_F(MixerTest, DuplicatesShareSamplesAndPlayOnTheirOwn) {
    auto original = make_buffer({1, 44100, 16}, 100, [](uint32_t f, int) { return int16_t(f * 10); });
    std::unique_ptr<SoundBuffer> dup;
    ASSERT_EQ(device->duplicate_sound_buffer(*original, dup), DS_OK);
    EXPECT_EQ(dup->size(), original->size());
    // The volume belongs to the copy alone: the original must still come out at full level below.
    ASSERT_EQ(dup->set_volume(DSBVOLUME_MIN), DS_OK);
    ASSERT_EQ(original->play(0), DS_OK);
    ASSERT_EQ(dup->play(DSBPLAY_LOOPING), DS_OK);
    clock_.advance_ms(10); // 441 frames: the original is done, the looping copy goes on
    EXPECT_FALSE(playing(*original));
    EXPECT_TRUE(playing(*dup));
    const std::vector<int16_t> out = device->captured_frames();
    for (size_t f = 0; f < 100; ++f)
        ASSERT_EQ(out[2 * f], int16_t(f * 10)); // the silent copy adds nothing
    // The copy outlives its original and still owns the samples.
    original.reset();
    // The copy is made audible again after its original has gone, so the mixer now reads samples
    // that the copy alone keeps alive.
    dup->set_volume(0);
    clock_.advance_ms(10);
    EXPECT_TRUE(playing(*dup));
    EXPECT_EQ(dup->stop(), DS_OK);
    EXPECT_FALSE(playing(*dup));
}

TEST_F(MixerTest, FrequencyResamplesAndLoopingWraps) {
    // 441 frames at 22050 Hz last 20 ms; raised to 44100 Hz they last 10 ms.
    auto slow = make_buffer({1, 22050, 16}, 441, [](uint32_t f, int) { return int16_t(f); });
    uint32_t frequency = 0;
    ASSERT_EQ(slow->get_frequency(frequency), DS_OK);
    EXPECT_EQ(frequency, 22050u);
    ASSERT_EQ(slow->play(0), DS_OK);
    // 15 ms is past the 10 ms the sound would last at 44100 Hz, so still playing shows that the
    // buffer's own rate is used.
    clock_.advance_ms(15);
    EXPECT_TRUE(playing(*slow));
    clock_.advance_ms(10);
    EXPECT_FALSE(playing(*slow));

    std::vector<int16_t> out = device->captured_frames();
    // Sample f has the value f, so an output value shows the place read. At 22050 Hz each output
    // frame moves on by half a sample.
    EXPECT_EQ(out[2 * 0], 0);
    EXPECT_EQ(out[2 * 1], 0); // halfway between samples 0 and 1: 0.5 rounds to even
    EXPECT_EQ(out[2 * 2], 1);
    EXPECT_EQ(out[2 * 3], 2); // 1.5 rounds to even

    ASSERT_EQ(slow->set_frequency(44100), DS_OK);
    ASSERT_EQ(slow->play(DSBPLAY_LOOPING), DS_OK);
    clock_.advance_ms(25);
    EXPECT_TRUE(playing(*slow));
    out = device->captured_frames();
    // The second play began when the clock stood at 25 ms, so its frames are counted from there.
    const size_t start = frames_in_ms(25);
    // 440 is the last of the 441 samples; the next frame must read sample 0 with no gap between.
    EXPECT_EQ(out[2 * (start + 440)], 440);
    EXPECT_EQ(out[2 * (start + 441)], 0); // wrapped to the start
    // This restores the rate the buffer was created with, not the one set before.
    EXPECT_EQ(slow->set_frequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    ASSERT_EQ(slow->get_frequency(frequency), DS_OK);
    EXPECT_EQ(frequency, 22050u);
}

TEST_F(MixerTest, MasterVolumeAndStreamsShareTheOutput) {
    // The count given to a stream is in frames, so the callback fills 2 * count samples.
    const StreamId id = device->add_stream([](int16_t* frames, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            frames[2 * i] = 2000;
            frames[2 * i + 1] = -2000;
        }
    });
    ASSERT_GE(id, 0);
    std::unique_ptr<SoundBuffer> tone;
    ASSERT_EQ(device->create_sound_buffer({1, 44100, 8}, 100, tone), DS_OK);
    void* data = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(tone->lock(0, 0, DSBLOCK_ENTIREBUFFER, &data, &length), DS_OK);
    std::memset(data, 0xC0, length); // 8-bit samples are unsigned: 0xC0 is +64, or 16384
    ASSERT_EQ(tone->unlock(data, length), DS_OK);
    // Set before any time passes, so the first captured frame is already at half level.
    set_master_volume(32767);
    ASSERT_EQ(tone->play(0), DS_OK);
    clock_.advance_ms(5);
    // The stream keeps its part in the 5 ms already passed, though the capture is read later, and
    // has none in the 5 ms that follow.
    device->remove_stream(id);
    clock_.advance_ms(5);
    const std::vector<int16_t> out = device->captured_frames();
    const double half = 32767.0 / 65535.0;
    // Both sources are summed before the master volume applies: 18384 * 0.5 is about 9192 on the
    // left, and 14384 * 0.5 about 7192 on the right.
    EXPECT_NEAR(out[0], (16384 + 2000) * half, 1.0);
    EXPECT_NEAR(out[1], (16384 - 2000) * half, 1.0);
    EXPECT_EQ(out[2 * 150], 1000); // the tone ended, the stream plays on
    EXPECT_EQ(out[2 * 150 + 1], -1000);
    EXPECT_EQ(out.back(), 0); // the stream was removed
}

TEST_F(MixerTest, CaptureKeepsItsLimitWhilePlayingGoesOn) {
    // This replaces the capture begun in SetUp; the limit counts frames, so 100 frames give 200
    // samples.
    device->start_capture(100);
    auto a = make_buffer({1, 44100, 16}, 1000, [](uint32_t, int) { return int16_t(300); });
    ASSERT_EQ(a->play(0), DS_OK);
    clock_.advance_ms(20); // 882 frames
    uint32_t position = 0;
    ASSERT_EQ(a->get_current_position(position), DS_OK);
    // The position is in bytes: 882 mono frames of two bytes make 1764.
    EXPECT_EQ(position, 882u * 2);
    clock_.advance_ms(10);
    // 30 ms is 1323 frames, more than the buffer's 1000, so it ended although the capture had long
    // been full.
    EXPECT_FALSE(playing(*a));
    const std::vector<int16_t> out = device->captured_frames();
    ASSERT_EQ(out.size(), 200u);
    EXPECT_EQ(out.back(), 300);
}

TEST_F(MixerTest, RejectsWhatDirectSoundRejects) {
    std::unique_ptr<SoundBuffer> b;
    EXPECT_EQ(device->create_sound_buffer({3, 44100, 16}, 600, b), DSERR_BADFORMAT);
    EXPECT_EQ(device->create_sound_buffer({1, 44100, 12}, 600, b), DSERR_BADFORMAT);
    // Two bytes are one whole frame, so it is the size that is refused here, not the alignment.
    EXPECT_EQ(device->create_sound_buffer({1, 44100, 16}, 2, b), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->create_sound_buffer({1, 44100, 16}, DSBSIZE_MAX + 1, b), DSERR_INVALIDPARAM);
    ASSERT_EQ(device->create_sound_buffer({1, 44100, 16}, 600, b), DS_OK);
    // Each value lies one step outside its range, so a limit that is off by one shows.
    EXPECT_EQ(b->set_volume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->set_volume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->set_pan(10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->set_frequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->set_frequency(100001), DSERR_INVALIDPARAM);
    // Starts at 1 so that the 0 expected below must come from get_pan.
    int32_t pan = 1;
    ASSERT_EQ(b->get_pan(pan), DS_OK);
    EXPECT_EQ(pan, 0); // a rejected pan leaves the old one
    EXPECT_EQ(device->set_cooperative_level(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
}

// The largest difference between neighbouring frames of one channel in [from, to).
int largest_step(const std::vector<int16_t>& out, size_t from, size_t to, int channel) {
    int largest = 0;
    // The first frame has none before it inside the range, so a range of one frame gives 0. The
    // samples are widened to int, so a swing from one rail to the other does not overflow.
    for (size_t f = from + 1; f < to; ++f)
        largest = std::max(largest, std::abs(out[2 * f + size_t(channel)] - out[2 * (f - 1) + size_t(channel)]));
    return largest;
}

TEST_F(MixerTest, ASumPastFullScaleBendsBelowItInsteadOfClipping) {
    // Three loud voices, in phase: their sum is 2.7 times full scale at its peak.
    std::vector<std::unique_ptr<SoundBuffer>> voices;
    // 441 frames hold one full sine wave and last exactly the 10 ms played.
    for (int i = 0; i < 3; ++i) {
        voices.push_back(make_buffer({1, 44100, 16}, 441, [](uint32_t f, int) {
            return int16_t(std::lround(29000 * std::sin(2 * M_PI * f / 441.0)));
        }));
        ASSERT_EQ(voices.back()->play(0), DS_OK);
    }
    clock_.advance_ms(10);
    const std::vector<int16_t> out = device->captured_frames();
    ASSERT_EQ(out.size(), 441u * 2);
    int loudest = 0;
    for (size_t f = 0; f < 441; ++f) {
        loudest = std::max(loudest, std::abs(int(out[2 * f])));
        // The sign follows the sum: nothing wraps round.
        const double sum = 3 * 29000 * std::sin(2 * M_PI * double(f) / 441.0);
        // Close to a zero crossing rounding may leave 0, which has no sign to compare.
        if (std::fabs(sum) > 100)
            ASSERT_EQ(out[2 * f] > 0, sum > 0) << "frame " << f;
    }
    EXPECT_LT(loudest, 32767);                     // never on the rail
    EXPECT_GT(loudest, 32000);                     // but loud
    // The plain sum moves at most about 87000 * 2 * pi / 441 = 1240 a frame, so 2000 leaves room
    // for the bend but not for a wrap.
    EXPECT_LT(largest_step(out, 0, 441, 0), 2000); // and no flat top with a corner
    // Below the knee a sample passes as it is.
    EXPECT_EQ(out[2 * 3], int16_t(std::lround(3 * std::lround(29000 * std::sin(2 * M_PI * 3 / 441.0)))));
}

TEST_F(MixerTest, VolumePanAndStopReachTheOutputAsShortRampsNotSteps) {
    // The level is constant, so the loop's wrap makes no step and what moves in the output comes
    // from the changes below. They fall at 20, 60, 100 and 140 ms.
    auto held = make_buffer({1, 44100, 16}, 4410, [](uint32_t, int) { return int16_t(20000); });
    ASSERT_EQ(held->play(DSBPLAY_LOOPING), DS_OK);
    clock_.advance_ms(20);
    ASSERT_EQ(held->set_volume(DSBVOLUME_MIN), DS_OK); // dragged down to nothing
    clock_.advance_ms(40);
    ASSERT_EQ(held->set_volume(0), DS_OK);
    clock_.advance_ms(40);
    ASSERT_EQ(held->set_pan(DSBPAN_LEFT), DS_OK);
    clock_.advance_ms(40);
    ASSERT_EQ(held->stop(), DS_OK);
    EXPECT_FALSE(playing(*held)); // stopped for its owner at once, heard fading out
    clock_.advance_ms(40);
    const std::vector<int16_t> out = device->captured_frames();
    ASSERT_EQ(out.size(), frames_in_ms(180) * 2);
    // A full ramp of 20000 over 10 ms, or 441 frames, moves about 45 a frame; the 2 allows for
    // rounding.
    for (int channel : {0, 1})
        EXPECT_LE(largest_step(out, 0, out.size() / 2, channel), 20000 / 441 + 2) << "channel " << channel;
    // Each ramp is over within 10 ms: silent, back at full, right side silent, then all silent.
    EXPECT_EQ(out[2 * frames_in_ms(55)], 0);
    // Each of these checks falls 35 ms after its change and 5 ms before the next, well clear of
    // the 10 ms ramps.
    EXPECT_EQ(out[2 * frames_in_ms(95)], 20000);
    EXPECT_EQ(out[2 * frames_in_ms(135) + 1], 0);
    EXPECT_EQ(out[2 * frames_in_ms(135)], 20000);
    EXPECT_EQ(out[2 * frames_in_ms(175)], 0);
}

TEST_F(MixerTest, AStreamVolumeChangeRamps) {
    const StreamId id = device->add_stream(
        [](int16_t* frames, size_t count) { std::fill(frames, frames + 2 * count, int16_t(16000)); });
    ASSERT_GE(id, 0);
    clock_.advance_ms(10);
    // The change comes at 10 ms and the check at 25 ms, so the ramp is over by then. The stream is
    // removed at 30 ms, when it is already silent.
    ASSERT_EQ(device->set_stream_volume(id, DSBVOLUME_MIN), DS_OK);
    clock_.advance_ms(20);
    device->remove_stream(id);
    const std::vector<int16_t> out = device->captured_frames();
    EXPECT_LE(largest_step(out, 0, out.size() / 2, 0), 16000 / 441 + 2);
    EXPECT_EQ(out[2 * frames_in_ms(25)], 0);
}

TEST(MixerRecording, AHeadlessRunAskedForItWritesWhatItMixesToAFile) {
    setenv("VERDEL_HEADLESS", "1", 1);
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    const std::string file = ::testing::TempDir() + "mixer_recording.raw";
    // A file left by an earlier run could pass for this one's output.
    std::remove(file.c_str());
    setenv("VERDEL_SOUND_RECORDING", file.c_str(), 1);
    {
        std::unique_ptr<SoundDevice> device;
        ASSERT_EQ(SoundDevice::create(device), DS_OK);
        // The variable has done its work once the device exists; unsetting it keeps devices made
        // by later tests from recording.
        unsetenv("VERDEL_SOUND_RECORDING");
        std::unique_ptr<SoundBuffer> tone;
        ASSERT_EQ(device->create_sound_buffer({1, 44100, 16}, 882, tone), DS_OK);
        void* data = nullptr;
        uint32_t length = 0;
        ASSERT_EQ(tone->lock(0, 0, DSBLOCK_ENTIREBUFFER, &data, &length), DS_OK);
        auto* samples = static_cast<int16_t*>(data);
        for (uint32_t f = 0; f < 441; ++f)
            samples[f] = int16_t(-300 - int(f));
        ASSERT_EQ(tone->unlock(data, length), DS_OK);
        clock.advance_ms(10); // silence first
        ASSERT_EQ(tone->play(0), DS_OK);
        clock.advance_ms(1000);
        tone.reset(); // the last user's going writes out up to now
    }
    FILE* in = std::fopen(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    // Room for 2000 ms, nearly twice what is expected, so that a file that is too long fails the
    // size check instead of being cut to fit.
    std::vector<uint8_t> bytes(frames_in_ms(2000) * 4);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    ASSERT_EQ(bytes.size(), frames_in_ms(1010) * 4);
    auto sample = [&](size_t frame, int channel) {
        // A frame takes four bytes, two for each channel: frame 441, channel 1 starts at (882 + 1)
        // * 2 = 1766.
        const size_t at = (frame * 2 + size_t(channel)) * 2;
        // The low byte comes first: 0xD4 and 0xFE join to 0xFED4, which as int16_t is -300.
        return int16_t(bytes[at] | bytes[at + 1] << 8);
    };
    EXPECT_EQ(sample(0, 0), 0);
    EXPECT_EQ(sample(440, 1), 0);
    EXPECT_EQ(sample(441, 0), -300); // the sound starts 10 ms in, in both channels
    EXPECT_EQ(sample(442, 1), -301);
    EXPECT_EQ(sample(441 + 440, 0), -740);
    // The sound ended at 20 ms; the silence after it is written too, which keeps file offsets in
    // step with the clock.
    EXPECT_EQ(sample(frames_in_ms(900), 0), 0);
}

TEST(MixerGain, FollowsTheDecibelLaw) {
    EXPECT_EQ(attenuation_gain(0), 1.0);
    // The gain is 10 to the power of value / 2000, so -2000 gives 0.1 and -600 about 0.501.
    EXPECT_NEAR(attenuation_gain(-2000), 0.1, 1e-12);
    EXPECT_NEAR(attenuation_gain(-600), 0.501187, 1e-6);
    // The formula would give 0.00001 here; the lowest volume is instead exactly 0, so a muted
    // sound adds nothing to the mix.
    EXPECT_EQ(attenuation_gain(-10000), 0.0);
}

} // namespace
} // namespace platform::audio
