#pragma once
// The demo file: a header (magic, version, random seed, the product version text, named markers,
// the update number at writing) and the demo stream's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kavo {

// A named position of a demo, by update number.
struct DemoMarker {
    std::string mName;
    int32_t mUpdate = 0;
};

struct DemoFile {
    static constexpr uint32_t kMagic = 0x42BEEF78;
    static constexpr uint32_t kVersion = 2;
    // The version text is read up to this length; longer ones are cut when written.
    static constexpr size_t kMaxVersionText = 255;
    // Far above any recorded session (hours of play make a few megabytes), far below where the
    // stream's bit positions (ints) would overflow: a larger file is no demo.
    static constexpr size_t kMaxFileSize = size_t(64) << 20;

    uint32_t mVersion = kVersion;
    uint32_t mSeed = 0;
    std::string mVersionText;
    std::vector<DemoMarker> mMarkers;
    int32_t mLength = 0;
    std::vector<uint8_t> mStream;

    // Parses a whole file. The seed is known once the header is read (`seedRead`), even when a later
    // part fails. False with "Invalid demo file." or "This demo file appears to be for '<text>'"
    // when the version text is not `productVersion`.
    static bool Parse(const uint8_t* data, size_t size, const std::string& productVersion, DemoFile& out,
                      bool& seedRead, std::string& error);
    // The file's bytes (always version 2).
    std::vector<uint8_t> Format() const;
};

} // namespace Kavo
