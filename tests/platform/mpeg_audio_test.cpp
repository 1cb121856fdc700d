/*
 * Decodes a real MP3 from the test data folder and checks the PCM by what can be measured in it,
 * then feeds the decoder input it must refuse. Both tests load the file through one helper. A
 * refused call returns false and leaves the caller's MusicPcm as it was, while a cut file still
 * decodes in part.
 */
#include "platform/audio/mpeg_audio.h"
#include "support/tone_pitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using platform::audio::decode_mpeg_audio;
using platform::audio::MusicPcm;

std::vector<uint8_t> ToneMp3() {
    std::ifstream in(std::filesystem::path(VERDEL_TEST_DATA_DIR) / "sound" / "tone.mp3", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MpegAudio, DecodesOurToneAtItsRateAndPitch) {
    const std::vector<uint8_t> file = ToneMp3();
    ASSERT_GT(file.size(), 100u);
    MusicPcm pcm;
    ASSERT_TRUE(decode_mpeg_audio(file.data(), file.size(), pcm));
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.rate, 22050u);
    // 4410 samples went in; the encoder's padding may add up to a few frames of 576.
    EXPECT_GE(pcm.frames(), 4410u);
    EXPECT_LE(pcm.frames(), 4410u + 3 * 576);
    // A tone crosses zero twice a period, so 440 Hz gives 880 half waves a second; 860 to 900
    // passes.
    EXPECT_NEAR(test_support::HalfWavesPerSecond(pcm.samples, 1, pcm.rate), 2 * 440, 20);
    int16_t peak = 0;
    for (int16_t s : pcm.samples)
        peak = std::max<int16_t>(peak, int16_t(std::abs(s)));
    EXPECT_NEAR(peak, 12000, 2000);
}

TEST(MpegAudio, RefusesWhatIsNotMpegAudio) {
    const std::vector<uint8_t> file = ToneMp3();
    MusicPcm pcm;
    pcm.rate = 7;
    const std::vector<uint8_t> garbage(500, 0x55);
    // An ID3v2 header of ten bytes whose size field is 0: a tag with no audio frame behind it.
    const std::vector<uint8_t> tag_only{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> bad_header{0xFF, 0xFF, 0xF0, 0x00, 1, 2, 3, 4}; // bit-rate index "bad"
    for (const auto* bytes : {&garbage, &tag_only, &bad_header})
        EXPECT_FALSE(decode_mpeg_audio(bytes->data(), bytes->size(), pcm));
    // Three bytes are too few for the four-byte frame header.
    EXPECT_FALSE(decode_mpeg_audio(file.data(), 3, pcm));
    EXPECT_FALSE(decode_mpeg_audio(nullptr, 0, pcm));
    EXPECT_EQ(pcm.rate, 7u); // untouched

    // A file cut in the middle keeps the whole frames before the cut.
    ASSERT_TRUE(decode_mpeg_audio(file.data(), file.size() / 2, pcm));
    EXPECT_GT(pcm.frames(), 0u);
    EXPECT_LT(pcm.frames(), 4410u);
}

} // namespace
