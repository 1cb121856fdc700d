/*
 * Checks that an Ogg song decoded piece by piece gives the same samples as decoding it whole.
 * OggStream::open knows the song's length at once but decodes nothing; each decode_to(end) then
 * extends one growing run of samples up to that frame, and samples() and decoded() describe what
 * is there.
 */
#include "platform/audio/ogg_stream.h"

#include "platform/audio/music_pcm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform::audio {
namespace {

std::vector<uint8_t> chime() {
    std::ifstream in(std::filesystem::path(VERDEL_TEST_DATA_DIR) / "sound" / "chime.ogg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<int16_t> decoded_samples(const OggStream& stream) {
    // decoded() counts frames, so the interleaved samples are that many times the channels.
    return {stream.samples(), stream.samples() + size_t(stream.decoded()) * stream.channels()};
}

TEST(OggStream, DecodedInUnevenStepsGivesTheWholeDecodesFrames) {
    const std::vector<uint8_t> file = chime();
    MusicPcm whole;
    ASSERT_TRUE(decode_music_pcm(file.data(), file.size(), whole));
    const std::unique_ptr<OggStream> stream = OggStream::open(file.data(), file.size());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->channels(), whole.channels);
    EXPECT_EQ(stream->rate(), whole.rate);
    ASSERT_EQ(stream->frames(), whole.frames());
    EXPECT_EQ(stream->decoded(), 0u);
    // Ends past the song stop at its end; an end already decoded changes nothing.
    for (const uint32_t end : {1u, 7u, 1000u, 999u, stream->frames() / 2, stream->frames() + 5}) {
        const uint32_t before = stream->decoded();
        EXPECT_TRUE(stream->decode_to(end)) << end;
        // With 1000 frames decoded, an end of 999 gives max(1000, 999) = 1000; frames() + 5 gives
        // frames().
        EXPECT_EQ(stream->decoded(), std::max(before, std::min(end, stream->frames()))) << end;
    }
    EXPECT_EQ(decoded_samples(*stream), whole.samples);
}

TEST(OggStream, BytesThatAreNoOggVorbisAreRefused) {
    // Only the Ogg capture pattern is right; eight bytes cannot hold a page header.
    const std::vector<uint8_t> junk = {'O', 'g', 'g', 'S', 0, 1, 2, 3};
    EXPECT_EQ(OggStream::open(junk.data(), junk.size()), nullptr);
    EXPECT_EQ(OggStream::open(junk.data(), 0), nullptr);
}

} // namespace
} // namespace platform::audio
