/*
 * Builds sound files as byte vectors, from single integers up to a whole PCM WAV, with each helper
 * appending to what is already there. VectorSink stands at the decoders' output in place of a
 * device buffer. TempFolders changes state of the whole process (working folder, environment and
 * application-data folder), so objects of it may nest but must not overlap in any other way.
 */
#pragma once
// Shared pieces of the sound tests: files built in memory, a sink that keeps what
// a decoder produced, and a temporary folder that stands in for the working and
// per-user data folders.
#include "kavo/paths.h"
#include "kavo/sound/sound_reader.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sound_test {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void PutU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
// Most significant byte first, as AU headers need; RIFF sizes use PutU32.
inline void PutBigU32(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
inline uint32_t GetU32(const Bytes& b, size_t at) {
    // There is no bounds check, so four bytes must exist from `at` on. Each byte is widened before
    // its shift, as a shift by 24 in plain int could run into the sign bit.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Adds no pad byte after a body of odd length; a test that needs one appends it itself.
inline void PutChunk(Bytes& b, const char* tag, const Bytes& body) {
    PutTag(b, tag);
    PutU32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
}

inline Bytes FormatChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t extra = 0) {
    Bytes f;
    PutU16(f, tag);
    PutU16(f, channels);
    PutU32(f, rate);
    // Bytes per second, then bytes per frame: 44100 Hz, 2 channels and 8 bits give 88200 and 2.
    PutU32(f, rate * channels * bits / 8);
    PutU16(f, uint16_t(channels * bits / 8));
    PutU16(f, bits);
    // The extra bytes are zero and make the chunk longer than the basic 16.
    f.resize(f.size() + extra);
    return f;
}

// "RIFF" size "WAVE" followed by the chunks.
inline Bytes Riff(const Bytes& chunks) {
    Bytes b;
    PutTag(b, "RIFF");
    // The size counts the "WAVE" tag and the chunks, not the 8 bytes of "RIFF" and the size
    // itself.
    PutU32(b, uint32_t(chunks.size() + 4));
    PutTag(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// A plain 16-bit PCM WAV file.
inline Bytes PcmWav(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
    Bytes chunks;
    PutChunk(chunks, "fmt ", FormatChunk(1, channels, rate, 16));
    Bytes data;
    for (int16_t s : samples)
        PutU16(data, uint16_t(s));
    PutChunk(chunks, "data", data);
    return Riff(chunks);
}

// A file that cannot be opened gives an empty vector, so callers check the size or contents.
inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so a test can set the file's time
    // or read it back right after.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::filesystem::path DataFile(const char* name) {
    return std::filesystem::path(VERDEL_TEST_DATA_DIR) / "sound" / name;
}

// Keeps the decoded format and bytes; `failCreate` makes the buffer creation fail.
class VectorSink final : public Kavo::SoundSink {
public:
    uint8_t* CreateAndLock(const platform::audio::PcmFormat& f, uint32_t bytes) override {
        // Format and flag are set before the size check, so `created` tells that a buffer was
        // requested, even if it was refused. While it is false, the decoder gave up earlier.
        format = f;
        created = true;
        if (bytes < platform::audio::DSBSIZE_MIN || bytes > (64u << 20))
            return nullptr;
        // With a filler other than zero, bytes the decoder leaves unwritten do not pass for
        // silence.
        data.assign(bytes, 0xEE);
        return data.data();
    }
    bool Unlock() override { return true; }

    platform::audio::PcmFormat format;
    Bytes data;
    bool created = false;
};

// A fresh folder that serves as working folder and as $XDG_DATA_HOME while alive;
// the framework's application-data folder is its company and product folder.
class TempFolders {
public:
    TempFolders() {
        char pattern[] = "/tmp/sound_test_XXXXXX";
        root = mkdtemp(pattern);
        previousCwd = std::filesystem::current_path();
        // Only the working folder is made here. The cache folder stays absent, which lets tests
        // check whether loading a sound created it.
        std::filesystem::create_directories(root / "work");
        std::filesystem::current_path(root / "work");
        const char* xdg = std::getenv("XDG_DATA_HOME");
        hadXdg = xdg != nullptr;
        if (xdg)
            previousXdg = xdg;
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        previousAppData = Kavo::GetAppDataFolder();
        Kavo::SetAppDataFolder(AppData().string());
    }
    ~TempFolders() {
        Kavo::SetAppDataFolder(previousAppData);
        // Leaves the temporary folder before it is deleted, so the process does not stay in a
        // folder that is gone.
        std::filesystem::current_path(previousCwd);
        if (hadXdg)
            setenv("XDG_DATA_HOME", previousXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path Work() const { return root / "work"; }
    std::filesystem::path AppData() const { return root / "data" / "Tarvo" / "Verdel"; }
    std::filesystem::path Cache() const { return AppData() / "cached"; }

    std::filesystem::path root;

private:
    std::filesystem::path previousCwd;
    std::string previousXdg;
    std::string previousAppData;
    // Tells an unset variable from an empty one, so the destructor can restore either state.
    bool hadXdg = false;
};

} // namespace sound_test
