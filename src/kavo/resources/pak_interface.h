#pragma once
// The archive file system: every data file is opened through it, so that files
// packed in pak archives (see pak_format.h) and files on disk look alike.
// Archive names match case-insensitively after NormalizePath; a name no
// archive holds, and every open for writing, goes to the disk.
//
// One instance per process is published (GetPakInterface); the pak-aware
// functions PakFOpen ... PakFEof forward to it, or use the C runtime on the
// disk when none is published.
//
// Archives are added during start-up only; afterwards the entry map is read-
// only, so several threads may open and read files, each with its own handles.
#include "platform/mapped_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// An open file: an archive entry (its bytes in the archive's view) or a disk stream.
struct PakFile {
    const uint8_t* mData = nullptr; // scrambled entry bytes; null for a disk file
    int32_t mSize = 0;
    int32_t mPos = 0;
    std::FILE* mStream = nullptr; // disk file only
    bool mTextMode = false;       // disk file opened without 'b'
};

// What a search reports of a file, after the Windows find data.
struct PakFindData {
    uint32_t dwFileAttributes = 0;
    uint64_t ftCreationTime = 0; // FILETIME values
    uint64_t ftLastAccessTime = 0;
    uint64_t ftLastWriteTime = 0;
    uint32_t nFileSizeHigh = 0;
    uint32_t nFileSizeLow = 0;
    std::string cFileName; // name without folder
};

constexpr int kPakEOF = -1;
constexpr int kPakWEOF = 0xFFFF;

struct PakFind;

class PakInterfaceBase {
public:
    virtual ~PakInterfaceBase() = default;
    virtual PakFile* FOpen(const char* name, const char* mode) = 0;
    virtual int FClose(PakFile* file) = 0;
    virtual int FSeek(PakFile* file, int32_t offset, int origin) = 0;
    virtual int FTell(PakFile* file) = 0;
    virtual size_t FRead(void* buffer, size_t element_size, size_t count, PakFile* file) = 0;
    virtual int FGetC(PakFile* file) = 0;
    virtual int FGetWC(PakFile* file) = 0;
    virtual int UnGetC(int character, PakFile* file) = 0;
    virtual char* FGetS(char* buffer, int length, PakFile* file) = 0;
    virtual int FEof(PakFile* file) = 0;
    virtual PakFind* FindFirstFile(const char* pattern, PakFindData* data) = 0;
    virtual bool FindNextFile(PakFind* find, PakFindData* data) = 0;
    virtual int FindClose(PakFind* find) = 0;
};

class PakInterface : public PakInterfaceBase {
public:
    // Publishes itself when no instance is published yet.
    PakInterface();
    // Unpublishes itself; no handle of it may be used afterwards.
    ~PakInterface() override;
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Maps the archive and enters its table; entries of archives added later
    // replace those of the same name. False when the file cannot be mapped or
    // its header is wrong. Entries whose bytes would lie outside the archive
    // are left out with a log line.
    bool AddPakFile(const std::string& file_name);

    // Upper-cases, turns '/' into '\', collapses separator runs, resolves
    // "\.." and makes a name inside the current directory relative.
    static std::string NormalizePath(std::string_view name);

    // Opens an archive entry for the modes "r", "rb" and "rt"; anything else,
    // and any name no archive holds, opens the disk file. Character reads
    // (FGetC, FGetWC, FGetS) of archive entries skip carriage returns; FRead
    // delivers every byte.
    PakFile* FOpen(const char* name, const char* mode) override;
    // Whether an archive holds the name, as FOpen for reading would find it.
    bool HasEntry(std::string_view name) const;
    int FClose(PakFile* file) override;
    // Archive entries clamp the position to 0..size and always give 0.
    int FSeek(PakFile* file, int32_t offset, int origin) override;
    int FTell(PakFile* file) override;
    size_t FRead(void* buffer, size_t element_size, size_t count, PakFile* file) override;
    int FGetC(PakFile* file) override;
    int FGetWC(PakFile* file) override;
    int UnGetC(int character, PakFile* file) override;
    char* FGetS(char* buffer, int length, PakFile* file) override;
    int FEof(PakFile* file) override;

    // Archive entries matching the pattern (only its first '*' is a wildcard)
    // in key order, then the disk files matching it. Null when nothing matches.
    PakFind* FindFirstFile(const char* pattern, PakFindData* data) override;
    bool FindNextFile(PakFind* find, PakFindData* data) override;
    int FindClose(PakFind* find) override;

private:
    struct Entry {
        const platform::MappedFile* mArchive = nullptr;
        std::string mName;
        uint64_t mFileTime = 0;
        int32_t mOffset = 0;
        int32_t mSize = 0;
    };

    bool NextArchiveMatch(PakFind& find, PakFindData* data) const;

    std::vector<std::unique_ptr<platform::MappedFile>> mArchives;
    std::map<std::string, Entry> mEntries;
};

// The process's published instance, or null.
PakInterface* GetPakInterface();
// The instance made for the process during static initialisation; the
// application deletes it at the very end.
extern PakInterface* gPakInterface;

// Which names near a file's own a read might open, told without a disk miss for each (a missing
// file costs the disk several look-ups). Near: in the file's folder and containing its stem (its
// name without extension), such as the file under other extensions or with a prefix. The archives
// answer for their own entries; for the others the disk is read once, for the folder's names that
// match.
class PakNameProbe {
public:
    explicit PakNameProbe(std::string_view file_name) : mFileName(file_name) {}
    // False only when no archive holds the name and the disk has no file of that name (letter
    // case ignored). For names near the probe's file only.
    bool MayOpen(std::string_view name);

private:
    void ReadDisk();

    std::string mFileName;
    bool mDiskRead = false;
    bool mAnyOnDisk = false;       // an empty stem: the disk is not read, every name may be there
    std::set<std::string> mOnDisk; // folded names
};

PakFile* PakFOpen(const char* name, const char* mode);
int PakFClose(PakFile* file);
int PakFSeek(PakFile* file, int32_t offset, int origin);
int PakFTell(PakFile* file);
size_t PakFRead(void* buffer, size_t element_size, size_t count, PakFile* file);
int PakFGetC(PakFile* file);
int PakFGetWC(PakFile* file);
int PakUnGetC(int character, PakFile* file);
char* PakFGetS(char* buffer, int length, PakFile* file);
int PakFEof(PakFile* file);
// Non-zero when a read of a disk file failed (the disk's error, not its end); archive entries never fail.
int PakFError(PakFile* file);
