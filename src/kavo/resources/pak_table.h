#pragma once
// Reading and writing the header and entry table of a pak archive (format in
// pak_format.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kavo {

struct PakTableRecord {
    std::string mName;      // as stored: '\' separators, any letter case
    uint64_t mFileTime = 0; // FILETIME
    uint32_t mOffset = 0;   // of the contents, from the start of the archive
    uint32_t mSize = 0;
};

struct PakTable {
    std::vector<PakTableRecord> mRecords; // in table order; only records whose bytes lie inside the archive
    size_t mDropped = 0;                  // records left out because their bytes would lie past the end
    std::string mFirstDropped;
    bool mTruncated = false; // the table ended inside a record
};

// Reads the table of the archive bytes (scrambled, as stored). False when the
// header is not the pak magic and version 0.
bool ReadPakTable(const uint8_t* archive, size_t size, PakTable& out);

// Builds the header and table of a new archive; the contents follow it in the
// order the entries were added, each scrambled with PakScramble.
class PakTableWriter {
public:
    // False, with the reason, when the name is empty or longer than 255 bytes,
    // or the archive would grow past 2 GB.
    bool AddEntry(const std::string& name, uint32_t size, uint64_t file_time, std::string& error);
    // Header, records and end byte, scrambled.
    std::vector<uint8_t> Bytes() const;

private:
    std::vector<uint8_t> mTable;
    uint64_t mContentSize = 0;
};

} // namespace Kavo
