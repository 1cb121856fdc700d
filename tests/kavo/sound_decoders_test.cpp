/*
 * Feeds small sound files to the WAV, AU and Ogg decoders and checks the format and bytes that
 * come out. Most inputs are put together in memory, while the Ogg one is read from the test data
 * folder. They pass through a MemorySoundReader into a VectorSink, which records the buffer the
 * decoder asked for and what it wrote there. The cache test starts from the other end: it writes a
 * WAV with WriteCachedWAV, then decodes it with a lookup that supplies the source's time.
 */
#include "kavo/sound/sound_decoders.h"

#include "sound_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace sound_test;
using Kavo::MemorySoundReader;

// Default lookup for the WAV files below that name no source; it gives 0 for every name.
uint64_t NoSource(const std::string&) { return 0; }

bool DecodeWav(const Bytes& file, VectorSink& sink, const Kavo::SourceStampLookup& time = NoSource) {
    MemorySoundReader reader(file.data(), file.size());
    return Kavo::DecodeWAV(reader, sink, time);
}

bool DecodeAu(const Bytes& file, VectorSink& sink) {
    MemorySoundReader reader(file.data(), file.size());
    return Kavo::DecodeAU(reader, sink);
}

// ---- WAV ---------------------------------------------------------------------

TEST(SoundWav, ReadsFormatAndDataAndSkipsExtraFormatBytes) {
    // The 6-byte LIST chunk stands before "fmt " and has to be stepped over. The two extra format
    // bytes must be skipped by the chunk's size, or the "data" header would be looked for two
    // bytes too early.
    Bytes chunks;
    PutChunk(chunks, "LIST", Bytes{1, 2, 3, 4, 5, 6});
    PutChunk(chunks, "fmt ", FormatChunk(1, 2, 44100, 8, /*extra=*/2)); // an 18-byte "fmt "
    PutChunk(chunks, "data", Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60});
    VectorSink sink;
    ASSERT_TRUE(DecodeWav(Riff(chunks), sink));
    EXPECT_EQ(sink.format.channels, 2);
    EXPECT_EQ(sink.format.samples_per_sec, 44100u);
    EXPECT_EQ(sink.format.bits_per_sample, 8);
    EXPECT_EQ(sink.data, (Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
}

TEST(SoundWav, WithoutFormatChunkIsMono16BitAt22050) {
    Bytes chunks;
    PutChunk(chunks, "data", Bytes{1, 2, 3, 4});
    VectorSink sink;
    ASSERT_TRUE(DecodeWav(Riff(chunks), sink));
    EXPECT_EQ(sink.format.channels, 1);
    EXPECT_EQ(sink.format.samples_per_sec, 22050u);
    EXPECT_EQ(sink.format.bits_per_sample, 16);
}

TEST(SoundWav, AChunkOfOddLengthIsFollowedByItsPadByte) {
    // Before "fmt " and before "data"; the cache's own "xor " chunk (below) has no pad byte.
    for (const bool before_format : {true, false}) {
        Bytes chunks;
        if (!before_format)
            PutChunk(chunks, "fmt ", FormatChunk(1, 2, 44100, 8));
        PutChunk(chunks, "LIST", Bytes{1, 2, 3, 4, 5});
        // PutChunk adds no padding itself. With LIST first, its header is at 12 and its five bytes
        // end at 25, so the pad byte puts the next tag at 26. A reader that ignored the padding
        // would take the tag from 25 and lose its place.
        chunks.push_back(0); // the pad byte
        if (before_format)
            PutChunk(chunks, "fmt ", FormatChunk(1, 2, 44100, 8));
        PutChunk(chunks, "data", Bytes{0x10, 0x20, 0x30, 0x40});
        VectorSink sink;
        ASSERT_TRUE(DecodeWav(Riff(chunks), sink)) << before_format;
        EXPECT_EQ(sink.format.channels, 2) << before_format;
        EXPECT_EQ(sink.data, (Bytes{0x10, 0x20, 0x30, 0x40})) << before_format;
    }
}

TEST(SoundWav, XorChunkUnscramblesTheData) {
    Bytes chunks;
    // The key has to come before the data it applies to. Each data byte is XORed with it: 0x6B
    // gives 0x00, 0x6A gives 0x01, 0x00 gives 0x6B and 0xFF gives 0x94.
    PutChunk(chunks, "xor ", Bytes{0x6B});
    PutChunk(chunks, "data", Bytes{0x6B, 0x6A, 0x00, 0xFF});
    VectorSink sink;
    ASSERT_TRUE(DecodeWav(Riff(chunks), sink));
    EXPECT_EQ(sink.data, (Bytes{0x00, 0x01, 0x6B, 0x94}));
}

TEST(SoundWav, DataChunkLongerThanTheFileIsCutToWhatIsThere) {
    Bytes chunks;
    PutTag(chunks, "data");
    // The data starts at offset 20, and 20 + 0xFFFFFFF0 wraps to 4 in 32 bits. An end computed
    // that way would look valid, so the size must be held against the bytes that remain, here 6.
    PutU32(chunks, 0xFFFFFFF0);
    chunks.insert(chunks.end(), {1, 2, 3, 4, 5, 6});
    VectorSink sink;
    ASSERT_TRUE(DecodeWav(Riff(chunks), sink));
    EXPECT_EQ(sink.data, (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(SoundWav, RejectsWhatItCannotPlay) {
    struct Case {
        const char* what;
        Bytes file;
    };
    // Each file has one defect. The first is complete but for its format tag, and the third
    // promises 16 format bytes and holds 3.
    Bytes compressed, noData, cutFormat;
    PutChunk(compressed, "fmt ", FormatChunk(3, 1, 44100, 16));
    PutChunk(compressed, "data", Bytes{1, 2, 3, 4});
    PutChunk(noData, "fmt ", FormatChunk(1, 1, 44100, 16));
    PutTag(cutFormat, "fmt ");
    PutU32(cutFormat, 16);
    cutFormat.insert(cutFormat.end(), {1, 0, 1});
    Bytes notWave = Riff({});
    // Only the fourth letter changes, so a check of fewer than four bytes would let this file
    // through.
    std::copy_n("RIFX", 4, notWave.begin());
    const Case cases[] = {
        {"format tag 3", Riff(compressed)},
        {"no data chunk", Riff(noData)},
        {"cut-short fmt", Riff(cutFormat)},
        {"not RIFF", notWave},
        {"empty", Bytes{}},
        {"header only", Bytes{'R', 'I', 'F', 'F'}},
    };
    for (const Case& c : cases) {
        VectorSink sink;
        EXPECT_FALSE(DecodeWav(c.file, sink)) << c.what;
    }
}

// ---- Cached WAV files ----------------------------------------------------------

TEST(SoundCache, LayoutForASeventeenCharacterSourceName) {
    const std::string source = "sounds\\chime1.ogg";
    // The name is stored inside the file, so the offsets after it hold for this length only. A
    // name of 15 characters would move all that follows it two bytes forward.
    ASSERT_EQ(source.size(), 17u);
    const Bytes pcm{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The two halves differ, so swapped words would show: the low one, 0x78ABCDEF, is stored first
    // and the high one, 0x01D23456, after it.
    const uint64_t time = 0x01D2345678ABCDEFull;
    std::ostringstream out;
    ASSERT_TRUE(Kavo::WriteCachedWAV(out, {2, 44100, 16}, pcm.data(), uint32_t(pcm.size()), source, time));
    const std::string text = out.str();
    const Bytes file(text.begin(), text.end());

    // 88 is where the samples start; the RIFF size leaves out its own tag and size field, hence
    // 80.
    ASSERT_EQ(file.size(), 88 + pcm.size());
    EXPECT_EQ(GetU32(file, 4), 80 + pcm.size());
    EXPECT_EQ(text.substr(36, 4), "dep ");
    // 27 is 2 bytes ahead of the name, 17 for the name and 8 for the time. The length is odd, yet
    // "xor " follows directly at 44 + 27 = 71, without a pad byte.
    EXPECT_EQ(GetU32(file, 40), 27u);
    EXPECT_EQ(text.substr(46, 17), source);
    EXPECT_EQ(GetU32(file, 63), 0x78ABCDEFu);
    EXPECT_EQ(GetU32(file, 67), 0x01D23456u);
    EXPECT_EQ(text.substr(71, 4), "xor ");
    EXPECT_EQ(file[79], 0x6B);
    EXPECT_EQ(text.substr(80, 4), "data");
    // Samples are stored scrambled with the key at 79, so the first one, 1, becomes 0x6A.
    EXPECT_EQ(file[88], 1 ^ 0x6B);

    // Read back: current while the source keeps its time, stale once it changes.
    VectorSink sink;
    std::string asked;
    ASSERT_TRUE(DecodeWav(file, sink, [&](const std::string& name) {
        asked = name;
        return time;
    }));
    EXPECT_EQ(asked, source);
    EXPECT_EQ(sink.data, pcm);
    EXPECT_EQ(sink.format.channels, 2);
    VectorSink stale;
    EXPECT_FALSE(DecodeWav(file, stale, [&](const std::string&) { return time + 1; }));
    // The stale copy is turned down before a buffer is requested, so a caller can still decode the
    // source into the same sink.
    EXPECT_FALSE(stale.created);
}

// ---- AU ------------------------------------------------------------------------

Bytes AuFile(uint32_t encoding, uint32_t rate, uint32_t channels, const Bytes& data, uint32_t sizeField = 0) {
    // The header is seven 4-byte words, 28 bytes, which is also the data offset written next. A
    // sizeField of 0 means the real data size; another value lets a test declare a false one.
    Bytes b{'.', 's', 'n', 'd'};
    PutBigU32(b, 28);
    PutBigU32(b, sizeField ? sizeField : uint32_t(data.size()));
    PutBigU32(b, encoding);
    PutBigU32(b, rate);
    PutBigU32(b, channels);
    PutU32(b, 0); // annotation
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Joins two little-endian bytes; the cast brings back the sign, so 0x80 0x84 reads as -31616.
int16_t SampleAt(const Bytes& data, size_t i) { return int16_t(data[2 * i] | data[2 * i + 1] << 8); }

TEST(SoundAu, MuLawExpandsByTheTable) {
    struct Case {
        uint8_t byte;
        int16_t sample;
    };
    // The bits are stored inverted, and a clear top bit means a negative sample. For 0xE5 the
    // inverse is 0x1A, segment 1 and step 10, giving (10 * 4 + 32) * 4 = 288. The step width
    // doubles with each segment, and both 0xFF and 0x7F are zero.
    const Case cases[] = {
        {0xFF, 0},
        {0x7F, 0},
        {0x80, 31616},
        {0x00, -31616},
        {0xF0, 15 * 2 * 4},
        {0xE5, (10 * 4 + 32) * 4},
        {0x55, -(10 * 8 + 96) * 4},
        {0xC0, (15 * 16 + 224) * 4},
        {0xBF, 480 * 4},
        {0x2A, -(5 * 64 + 992) * 4},
        {0x9F, 2016 * 4},
        {0x8F, 4064 * 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kavo::MuLawSample(c.byte), c.sample) << std::hex << int(c.byte);
}

TEST(SoundAu, MuLawDataDoublesInSize) {
    VectorSink sink;
    ASSERT_TRUE(DecodeAu(AuFile(1, 8000, 1, Bytes{0xFF, 0x80, 0x00}), sink));
    EXPECT_EQ(sink.format.bits_per_sample, 16);
    EXPECT_EQ(sink.format.samples_per_sec, 8000u);
    ASSERT_EQ(sink.data.size(), 6u);
    EXPECT_EQ(SampleAt(sink.data, 0), 0);
    EXPECT_EQ(SampleAt(sink.data, 1), 31616);
    EXPECT_EQ(SampleAt(sink.data, 2), -31616);
}

TEST(SoundAu, LinearDataBecomesUnsignedEightBit) {
    VectorSink sink;
    ASSERT_TRUE(DecodeAu(AuFile(2, 11025, 2, Bytes{0x00, 0x7F, 0x80, 0xFF}), sink));
    EXPECT_EQ(sink.format.bits_per_sample, 8);
    EXPECT_EQ(sink.format.channels, 2);
    // Signed samples move to unsigned by adding 0x80 modulo 256, so silence, 0x00, becomes 0x80
    // and the lowest value, 0x80, becomes 0x00.
    EXPECT_EQ(sink.data, (Bytes{0x80, 0xFF, 0x00, 0x7F}));
}

TEST(SoundAu, SizeBeyondTheFileIsCutAndOddFilesAreRejected) {
    VectorSink cut;
    // The size has to be cut to the 4 bytes present before it is doubled for 16-bit output. Twice
    // the declared size would be far above the 64 MiB that VectorSink accepts.
    ASSERT_TRUE(DecodeAu(AuFile(1, 8000, 1, Bytes{0xFF, 0xFF, 0xFF, 0xFF}, 0x7FFFFFFF), cut));
    EXPECT_EQ(cut.data.size(), 8u);

    VectorSink other;
    EXPECT_FALSE(DecodeAu(AuFile(3, 8000, 1, Bytes{0, 0, 0, 0}), other)); // 16-bit linear
    EXPECT_FALSE(other.created);
    Bytes wrongMagic = AuFile(1, 8000, 1, Bytes{0, 0});
    wrongMagic[0] = 'x';
    EXPECT_FALSE(DecodeAu(wrongMagic, other));
    Bytes header = AuFile(1, 8000, 1, {});
    // Leaves the magic, the data offset and the size, but no encoding, rate or channels.
    header.resize(12);
    EXPECT_FALSE(DecodeAu(header, other));
}

// ---- Ogg Vorbis ------------------------------------------------------------------

TEST(SoundOgg, DecodesTheWholeStreamAndRejectsCutOrForeignFiles) {
    const Bytes file = ReadFile(DataFile("chime.ogg"));
    ASSERT_FALSE(file.empty());
    VectorSink sink;
    MemorySoundReader reader(file.data(), file.size());
    ASSERT_TRUE(Kavo::DecodeOGG(reader, sink));
    EXPECT_EQ(sink.format.channels, 1);
    EXPECT_EQ(sink.format.samples_per_sec, 22050u);
    EXPECT_EQ(sink.format.bits_per_sample, 16);
    ASSERT_EQ(sink.data.size(), 2205u * 2); // 0.1 s of a 440 Hz tone at amplitude 8000
    int peak = 0;
    for (size_t i = 0; i < 2205; ++i)
        peak = std::max(peak, std::abs(int(SampleAt(sink.data, i))));
    // Vorbis is lossy, so the peak is only held to a range and no sample is compared exactly.
    EXPECT_NEAR(peak, 8000, 1500);

    // Cut inside the audio pages.
    Bytes cut(file.begin(), file.end() - 600);
    VectorSink short_;
    MemorySoundReader cutReader(cut.data(), cut.size());
    EXPECT_FALSE(Kavo::DecodeOGG(cutReader, short_));

    Bytes notOgg(100, 'x');
    MemorySoundReader junk(notOgg.data(), notOgg.size());
    EXPECT_FALSE(Kavo::DecodeOGG(junk, short_));
}

} // namespace
