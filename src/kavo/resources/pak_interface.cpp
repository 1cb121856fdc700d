/*
 * Opens and reads named files from memory-mapped archives, and falls back to disk for names no
 * archive holds. AddPakFile maps an archive and enters its records in mEntries under upper-cased
 * names; FOpen looks a normalised name up there and returns a handle pointing into the mapping, so
 * an archive handle must not outlive the instance that owns the mapping. A handle with a null
 * mStream is an archive entry, and the member functions branch on that between reading mapped
 * bytes and calling PakDisk. Searches run through the archive entries first and the disk
 * afterwards. The free functions at the end forward to the published instance, or straight to
 * PakDisk when there is none.
 */
#include "kavo/resources/pak_interface.h"

#include "kavo/common.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "kavo/log_line.h"
#include "kavo/paths.h"
#include "kavo/resources/pak_disk_file.h"
#include "kavo/resources/pak_format.h"
#include "kavo/resources/pak_table.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

// State of one search between calls. It starts in the archives and moves to the disk once, when
// mOnDisk is set; it does not go back.
struct PakFind {
    std::string mPattern; // normalised, for archive entries
    std::string mDiskPattern;
    // The search resumes from the key last reported instead of a stored iterator, so it holds no
    // reference into mEntries between calls.
    std::string mLastKey;
    bool mHasLastKey = false;
    bool mOnDisk = false;
    Kavo::PakDisk::Search mDisk;
};

namespace {

using Kavo::kPakKey;

// Constant initialisation puts the null in place before any constructor runs during start-up, so
// gPakInterface below can register itself and earlier callers see null.
constinit std::atomic<PakInterface*> published{nullptr};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Case-insensitive prefix test that takes '\' and '/' as the same character.
bool StartsWithPath(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char a = text[i], b = prefix[i];
        if (IsSeparator(a) && IsSeparator(b))
            continue;
        if (AsciiUpper(a) != AsciiUpper(b))
            return false;
    }
    return true;
}

// FOpen leaves mStream null for archive entries, while PakDisk::Open returns a handle only with an
// open stream.
bool IsArchiveEntry(const PakFile* file) { return file->mStream == nullptr; }

// The mapping holds the scrambled bytes, so each byte is unscrambled as it is read. The caller
// checks that pos is below mSize.
uint8_t StoredByte(const PakFile* file, int32_t pos) { return uint8_t(file->mData[pos] ^ kPakKey); }

} // namespace

PakInterface* gPakInterface = new PakInterface();

PakInterface* GetPakInterface() { return published.load(std::memory_order_acquire); }

// The first instance becomes the published one; a later one finds the pointer taken and leaves it
// alone.
PakInterface::PakInterface() {
    PakInterface* none = nullptr;
    published.compare_exchange_strong(none, this);
}

// Withdraws the pointer only if it still names this instance, so destroying a second one leaves
// the published one in place.
PakInterface::~PakInterface() {
    PakInterface* self = this;
    published.compare_exchange_strong(self, nullptr);
}

// Turns a name into the form of the mEntries keys: upper case, single '\' separators, ".." after a
// separator resolved. For example "data/../Images//a.png" becomes "IMAGES\A.PNG". A ".." at the
// very start has no component to drop and is kept.
std::string PakInterface::NormalizePath(std::string_view name) {
    // An absolute name inside the current directory becomes relative.
    if ((name.size() >= 2 && name[1] == ':') || (!name.empty() && name[0] == '/')) {
        // The added separator stops a sibling folder whose name merely begins like the current one
        // from counting as inside it.
        const std::string current = Kavo::GetCurDir() + '\\';
        if (StartsWithPath(name, current))
            name.remove_prefix(current.size());
    }
    std::string out;
    out.reserve(name.size());
    bool after_separator = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (IsSeparator(c)) {
            if (!after_separator)
                out += '\\';
            after_separator = true;
        } else if (c == '.' && after_separator && i + 1 < name.size() && name[i + 1] == '.') {
            // "\.." drops the component before it; the separator state stays set.
            size_t end = out.size();
            // Steps over the trailing '\' first, then back to the one before it: "A\B\" becomes
            // "A\". That '\' is kept, which is why after_separator stays set and the separator
            // following ".." is not added again.
            if (end > 0 && out[end - 1] == '\\')
                --end;
            while (end > 0 && out[end - 1] != '\\')
                --end;
            out.erase(end);
            ++i;
        } else {
            out += AsciiUpper(c);
            after_separator = false;
        }
    }
    return out;
}

bool PakInterface::AddPakFile(const std::string& file_name) {
    auto view = std::make_unique<platform::MappedFile>();
    if (!view->open(platform::host_path(file_name)))
        return false;
    // Entry offsets and sizes and handle positions are int32_t, so the casts below hold only up to
    // this size.
    if (view->size() > size_t(INT32_MAX)) {
        Kavo::LogLine("PakInterface", file_name + ": archive larger than 2 GB, not added");
        return false;
    }
    // Entries keep this raw pointer. It stays valid when mArchives grows, because the vector moves
    // the owning pointers and not the mapped file objects.
    const platform::MappedFile* archive = view.get();
    mArchives.push_back(std::move(view));

    // The archive is also an entry of its own, from offset 0 over its whole size. It is entered
    // before the table is read, so it and the mapping stay even when the table cannot be read and
    // the result is false.
    Entry self{archive, file_name, 0, 0, int32_t(archive->size())};
    mEntries[Kavo::StringToUpper(file_name)] = self;

    Kavo::PakTable table;
    if (!Kavo::ReadPakTable(archive->data(), archive->size(), table))
        return false;
    if (table.mTruncated)
        Kavo::LogLine("PakInterface", file_name + ": the entry table is cut short");
    if (table.mDropped)
        Kavo::LogLine("PakInterface",
                      file_name + ": " + std::to_string(table.mDropped) +
                          " entries would lie past the end of the archive and are left out, the first \"" +
                          table.mFirstDropped + "\"");
    for (Kavo::PakTableRecord& r : table.mRecords) {
        // The last record of a name wins, within an archive and across archives.
        const std::string key = Kavo::StringToUpper(r.mName);
        // The key is made before this line because r.mName is moved from here. The entry keeps the
        // archive's own spelling, which searches report.
        mEntries[key] = Entry{archive, std::move(r.mName), r.mFileTime, int32_t(r.mOffset), int32_t(r.mSize)};
    }
    return true;
}

PakFile* PakInterface::FOpen(const char* name, const char* mode) {
    const std::string_view m(mode);
    // Accepts "r", "rb" and "rt" in either case. Any other mode, such as "r+" or "w", goes to the
    // disk, since archive entries cannot be written.
    const bool read_only = m.size() <= 2 && !m.empty() && (m[0] == 'r' || m[0] == 'R') &&
                           (m.size() == 1 || m[1] == 'b' || m[1] == 'B' || m[1] == 't' || m[1] == 'T');
    // Without archives every name is a disk file: no need to normalise it (an absolute name costs
    // a look at the current directory).
    if (read_only && !mEntries.empty()) {
        const auto it = mEntries.find(NormalizePath(name));
        if (it != mEntries.end()) {
            const Entry& e = it->second;
            // An archive entry hides a disk file of the same name. The handle gets no text mode
            // even for "rt"; FGetC, FGetWC and FGetS drop carriage returns from archive entries
            // whatever the mode.
            return new PakFile{e.mArchive->data() + e.mOffset, e.mSize, 0, nullptr, false};
        }
    }
    return Kavo::PakDisk::Open(name, mode);
}

bool PakInterface::HasEntry(std::string_view name) const {
    return !mEntries.empty() && mEntries.count(NormalizePath(name)) != 0;
}

int PakInterface::FClose(PakFile* file) {
    if (!file)
        return kPakEOF;
    // Closing an archive entry frees only the handle; the mapping belongs to mArchives.
    if (IsArchiveEntry(file))
        delete file;
    else
        Kavo::PakDisk::Close(file);
    return 0;
}

int PakInterface::FSeek(PakFile* file, int32_t offset, int origin) {
    if (!file)
        return -1;
    if (!IsArchiveEntry(file))
        return Kavo::PakDisk::Seek(file, offset, origin);
    // 64-bit, so that adding the offset cannot overflow before the clamp.
    int64_t pos = file->mPos;
    switch (origin) {
    case SEEK_SET: pos = offset; break;
    case SEEK_CUR: pos += offset; break;
    case SEEK_END: pos = int64_t(file->mSize) + offset; break;
    default: break;
    }
    // Out-of-range targets are held at the ends and still succeed: in a 100-byte entry, 10 past
    // SEEK_END gives 100. This keeps mPos within 0..mSize, which the subtraction in FRead relies
    // on.
    file->mPos = int32_t(std::clamp<int64_t>(pos, 0, file->mSize));
    return 0;
}

int PakInterface::FTell(PakFile* file) {
    if (!file)
        return -1;
    return IsArchiveEntry(file) ? file->mPos : Kavo::PakDisk::Tell(file);
}

size_t PakInterface::FRead(void* buffer, size_t element_size, size_t count, PakFile* file) {
    if (!file || element_size == 0)
        return 0;
    if (!IsArchiveEntry(file))
        return Kavo::PakDisk::Read(buffer, element_size, count, file);
    const size_t remaining = size_t(file->mSize - file->mPos);
    // Dividing avoids overflow in element_size * count. With 10 bytes left, 4-byte elements and a
    // count of 5, 5 > 2, so all 10 bytes are copied and consumed and the result is 2 whole
    // elements.
    const size_t bytes = count > remaining / element_size ? remaining : element_size * count;
    Kavo::PakScrambleTo(static_cast<uint8_t*>(buffer), file->mData + file->mPos, bytes);
    file->mPos += int32_t(bytes);
    return bytes / element_size;
}

int PakInterface::FGetC(PakFile* file) {
    if (!file)
        return kPakEOF;
    if (!IsArchiveEntry(file))
        return Kavo::PakDisk::GetC(file);
    // Every CR is skipped, also one without an LF after it, whereas FRead delivers the bytes
    // unchanged.
    while (file->mPos < file->mSize) {
        const uint8_t c = StoredByte(file, file->mPos++);
        if (c != '\r')
            return c;
    }
    return kPakEOF;
}

int PakInterface::FGetWC(PakFile* file) {
    if (!file)
        return kPakWEOF;
    if (!IsArchiveEntry(file))
        return Kavo::PakDisk::GetWC(file);
    // Units are stored low byte first: 0x1A 0x04 gives 0x041A. A single byte left at the end is
    // not consumed and yields kPakWEOF.
    while (file->mSize - file->mPos >= 2) {
        const int unit = StoredByte(file, file->mPos) | StoredByte(file, file->mPos + 1) << 8;
        file->mPos += 2;
        if (unit != '\r')
            return unit;
    }
    return kPakWEOF;
}

int PakInterface::UnGetC(int character, PakFile* file) {
    if (!file)
        return kPakEOF;
    if (!IsArchiveEntry(file))
        return Kavo::PakDisk::UnGetC(character, file);
    // The character itself is not stored; the next read returns the byte already in the archive.
    // FGetC stops just past the byte it returned, so one step back lands on it even after skipped
    // CRs.
    if (file->mPos > 0)
        --file->mPos;
    return character;
}

char* PakInterface::FGetS(char* buffer, int length, PakFile* file) {
    if (!file || length <= 0)
        return nullptr;
    if (!IsArchiveEntry(file))
        return Kavo::PakDisk::GetS(buffer, length, file);
    int stored = 0;
    // One place is kept for the terminator. A length of 1 gives an empty string without reading,
    // and a '\n' is stored before the line ends.
    while (stored < length - 1) {
        const int c = FGetC(file);
        if (c == kPakEOF) {
            if (stored == 0)
                return nullptr;
            break;
        }
        buffer[stored++] = char(c);
        if (c == '\n')
            break;
    }
    buffer[stored] = '\0';
    return buffer;
}

int PakInterface::FEof(PakFile* file) {
    if (!file)
        return 1;
    if (!IsArchiveEntry(file))
        return Kavo::PakDisk::Eof(file);
    // True as soon as the position reaches the end, whereas feof on a disk stream needs a read to
    // have failed first.
    return file->mPos >= file->mSize ? 1 : 0;
}

// Splits the pattern at its first '*' and compares the two parts literally with the keys.
// "IMAGES\*.PNG" matches "IMAGES\A.PNG" and also "IMAGES\SUB\A.PNG", as the star spans separators.
// A pattern without '*' is left to the disk search.
bool PakInterface::NextArchiveMatch(PakFind& find, PakFindData* data) const {
    const size_t star = find.mPattern.find('*');
    if (star == std::string::npos)
        return false;
    const std::string_view prefix(find.mPattern.data(), star);
    const std::string_view suffix = std::string_view(find.mPattern).substr(star + 1);
    auto it = mEntries.begin();
    if (find.mHasLastKey) {
        it = mEntries.find(find.mLastKey);
        if (it == mEntries.end())
            return false;
        ++it;
    }
    for (; it != mEntries.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, prefix.size(), prefix) != 0)
            continue;
        // A tail of ".*" accepts every name, with or without a dot, as "*.*" does on Windows.
        const bool tail_matches =
            suffix.empty() || suffix == ".*" ||
            (key.size() >= suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0);
        if (!tail_matches)
            continue;
        const Entry& e = it->second;
        data->dwFileAttributes = 0;
        const size_t separator = e.mName.rfind('\\');
        data->cFileName = separator == std::string::npos ? e.mName : e.mName.substr(separator + 1);
        data->nFileSizeLow = uint32_t(e.mSize);
        data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime = e.mFileTime;
        find.mLastKey = key;
        find.mHasLastKey = true;
        return true;
    }
    return false;
}

PakFind* PakInterface::FindFirstFile(const char* pattern, PakFindData* data) {
    // Owned here until a match is found; release() then hands it to the caller, who ends the
    // search with FindClose. With no match it is freed on return.
    auto find = std::make_unique<PakFind>();
    find->mPattern = NormalizePath(pattern);
    // The disk search takes the caller's spelling: host file names keep their case.
    find->mDiskPattern = pattern;
    if (NextArchiveMatch(*find, data))
        return find.release();
    find->mOnDisk = true;
    if (find->mDisk.Start(find->mDiskPattern, data))
        return find.release();
    return nullptr;
}

bool PakInterface::FindNextFile(PakFind* find, PakFindData* data) {
    if (!find)
        return false;
    if (find->mOnDisk)
        return find->mDisk.Next(data);
    if (NextArchiveMatch(*find, data))
        return true;
    // The archive matches have run out, so the disk search starts with this call. A name present
    // in both places is reported by each.
    find->mOnDisk = true;
    return find->mDisk.Start(find->mDiskPattern, data);
}

int PakInterface::FindClose(PakFind* find) {
    delete find;
    return 1;
}

namespace {

std::string FoldedLeaf(std::string_view name) {
    const size_t separator = name.find_last_of("\\/");
    return platform::fold_case_cp1251(separator == std::string_view::npos ? name : name.substr(separator + 1));
}

} // namespace

// Lists the folder of mFileName once for later MayOpen calls. For "fonts\title.txt" the stem is
// "title" and the search pattern "fonts\*title*", so the probe suits names in that folder that
// contain the stem.
void PakNameProbe::ReadDisk() {
    mDiskRead = true;
    const std::string_view file_name = mFileName;
    const size_t separator = file_name.find_last_of("\\/");
    const size_t start = separator == std::string_view::npos ? 0 : separator + 1;
    const std::string_view leaf = file_name.substr(start);
    const std::string_view stem = leaf.substr(0, leaf.rfind('.'));
    // Without a stem, as in ".txt", no useful pattern can be made, so MayOpen answers true for any
    // name.
    mAnyOnDisk = stem.empty();
    if (mAnyOnDisk)
        return;
    std::vector<platform::FindData> found;
    platform::find_files(std::string(file_name.substr(0, start)) + "*" + std::string(stem) + "*", found);
    for (const platform::FindData& entry : found)
        mOnDisk.insert(FoldedLeaf(entry.name));
}

bool PakNameProbe::MayOpen(std::string_view name) {
    // The archives are asked on every call and so include ones added later; the disk listing is
    // read once and does not show files created afterwards.
    const PakInterface* pak = GetPakInterface();
    if (pak != nullptr && pak->HasEntry(name))
        return true;
    if (!mDiskRead)
        ReadDisk();
    return mAnyOnDisk || mOnDisk.count(FoldedLeaf(name)) != 0;
}

// Without a published instance the C runtime serves the disk directly.

PakFile* PakFOpen(const char* name, const char* mode) {
    // The instance is looked up on every call. A disk handle works by either route, but an archive
    // handle needs a published instance until it is closed, because PakDisk expects a stream.
    if (PakInterface* pak = GetPakInterface())
        return pak->FOpen(name, mode);
    return Kavo::PakDisk::Open(name, mode);
}

int PakFClose(PakFile* file) {
    if (PakInterface* pak = GetPakInterface())
        return pak->FClose(file);
    // PakDisk reads the handle without a null test, so this and the functions below make it
    // themselves and return the same values for null as the PakInterface methods.
    return file ? Kavo::PakDisk::Close(file) : kPakEOF;
}

int PakFSeek(PakFile* file, int32_t offset, int origin) {
    if (PakInterface* pak = GetPakInterface())
        return pak->FSeek(file, offset, origin);
    return file ? Kavo::PakDisk::Seek(file, offset, origin) : -1;
}

int PakFTell(PakFile* file) {
    if (PakInterface* pak = GetPakInterface())
        return pak->FTell(file);
    return file ? Kavo::PakDisk::Tell(file) : -1;
}

size_t PakFRead(void* buffer, size_t element_size, size_t count, PakFile* file) {
    if (PakInterface* pak = GetPakInterface())
        return pak->FRead(buffer, element_size, count, file);
    return file ? Kavo::PakDisk::Read(buffer, element_size, count, file) : 0;
}

int PakFGetC(PakFile* file) {
    if (PakInterface* pak = GetPakInterface())
        return pak->FGetC(file);
    return file ? Kavo::PakDisk::GetC(file) : kPakEOF;
}

int PakFGetWC(PakFile* file) {
    if (PakInterface* pak = GetPakInterface())
        return pak->FGetWC(file);
    return file ? Kavo::PakDisk::GetWC(file) : kPakWEOF;
}

int PakUnGetC(int character, PakFile* file) {
    if (PakInterface* pak = GetPakInterface())
        return pak->UnGetC(character, file);
    return file ? Kavo::PakDisk::UnGetC(character, file) : kPakEOF;
}

char* PakFGetS(char* buffer, int length, PakFile* file) {
    if (PakInterface* pak = GetPakInterface())
        return pak->FGetS(buffer, length, file);
    return file ? Kavo::PakDisk::GetS(buffer, length, file) : nullptr;
}

int PakFEof(PakFile* file) {
    if (PakInterface* pak = GetPakInterface())
        return pak->FEof(file);
    return file ? Kavo::PakDisk::Eof(file) : 1;
}

// Archive entries have no stream to carry an error flag, so they report 0, as does a null handle.
int PakFError(PakFile* file) { return file && file->mStream ? std::ferror(file->mStream) : 0; }
