/*
 * Converts between the scrambled header and entry table of a pak archive and a list of plain
 * records. A stored record holds a size but no offset, so ReadPakTable first walks the table to
 * its end byte and then adds up the sizes to place the contents. PakTableWriter gathers
 * unscrambled records in AddEntry, and Bytes scrambles a finished copy of them. Offsets follow
 * from table order alone, so contents written in another order would be read under the wrong
 * names.
 */
#include "kavo/resources/pak_table.h"

#include "kavo/resources/pak_format.h"

namespace Kavo {
namespace {

// Sequential unscrambling reader over the stored archive bytes.
class TableReader {
public:
    TableReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool Read(void* out, size_t count) {
        // Compares with the bytes left instead of adding count to mPos, so a huge count cannot
        // wrap round. A failed read leaves mPos where it was.
        if (mSize - mPos < count)
            return false;
        PakScrambleTo(static_cast<uint8_t*>(out), mData + mPos, count);
        mPos += count;
        return true;
    }

    bool Read32(uint32_t& value) {
        uint8_t b[4];
        if (!Read(b, 4))
            return false;
        value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }

    size_t Position() const { return mPos; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

void Append32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

} // namespace

bool ReadPakTable(const uint8_t* archive, size_t size, PakTable& out) {
    out = PakTable{};
    TableReader reader(archive, size);
    uint32_t magic = 0, version = 0;
    if (!reader.Read32(magic) || !reader.Read32(version) || magic != kPakMagic || version != kPakVersion)
        return false;

    for (;;) {
        uint8_t flags = 0;
        if (!reader.Read(&flags, 1) || (flags & kPakEndOfTable))
            break;
        PakTableRecord r;
        uint8_t length = 0;
        uint32_t time_low = 0, time_high = 0;
        // The order matters: the length byte sizes mName before the name is read into it, and the
        // first failed read stops the rest.
        const bool complete = reader.Read(&length, 1) &&
                              (r.mName.resize(length), reader.Read(r.mName.data(), length)) && reader.Read32(r.mSize) &&
                              reader.Read32(time_low) && reader.Read32(time_high);
        if (!complete) {
            out.mTruncated = true;
            break;
        }
        r.mFileTime = uint64_t(time_low) | uint64_t(time_high) << 32;
        out.mRecords.push_back(std::move(r));
    }

    // Contents follow the table in table order, without gaps.
    const uint64_t table_end = reader.Position();
    uint64_t relative = 0;
    size_t kept = 0;
    for (size_t i = 0; i < out.mRecords.size(); ++i) {
        PakTableRecord& r = out.mRecords[i];
        const uint64_t offset = table_end + relative;
        // The size counts even when the record is dropped below, so later records keep their true
        // offsets. With the table ending at 50 and sizes 10 and 20, the contents start at 50 and
        // 60.
        relative += r.mSize;
        if (offset + r.mSize > size || offset > UINT32_MAX) {
            if (out.mDropped++ == 0)
                out.mFirstDropped = r.mName;
            continue;
        }
        r.mOffset = uint32_t(offset);
        if (kept != i)
            out.mRecords[kept] = std::move(r);
        ++kept;
    }
    out.mRecords.resize(kept);
    return true;
}

bool PakTableWriter::AddEntry(const std::string& name, uint32_t size, uint64_t file_time, std::string& error) {
    if (name.empty() || name.size() > kPakMaxNameLength) {
        error = "name must be 1 to 255 bytes long: " + name;
        return false;
    }
    // Header, earlier records, this record's 14 fixed bytes and its name, the end byte, then all
    // contents. A first entry with a 5-byte name and 100 bytes of contents gives 8 + 0 + 14 + 5 +
    // 1 + 0 + 100 = 128.
    const uint64_t archive_size = 8 + mTable.size() + 14 + name.size() + 1 + mContentSize + size;
    if (archive_size > uint64_t(INT32_MAX)) {
        error = "archive would exceed 2 GB at " + name;
        return false;
    }
    mTable.push_back(0);
    mTable.push_back(uint8_t(name.size()));
    mTable.insert(mTable.end(), name.begin(), name.end());
    Append32(mTable, size);
    Append32(mTable, uint32_t(file_time));
    Append32(mTable, uint32_t(file_time >> 32));
    mContentSize += size;
    return true;
}

std::vector<uint8_t> PakTableWriter::Bytes() const {
    std::vector<uint8_t> out;
    out.reserve(8 + mTable.size() + 1);
    Append32(out, kPakMagic);
    Append32(out, kPakVersion);
    out.insert(out.end(), mTable.begin(), mTable.end());
    out.push_back(kPakEndOfTable);
    PakScramble(out.data(), out.size());
    return out;
}

} // namespace Kavo
