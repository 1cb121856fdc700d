// The pak archive tool: packs a folder into an archive, lists an archive and
// prints one entry.
//   pak pack DIR OUT.pak     every file below DIR, named by its path relative to DIR
//   pak list ARCHIVE         one line per entry: name, size, last-write time (UTC)
//   pak cat ARCHIVE NAME     the entry's bytes on stdout
#include "kavo/common.h"
#include "kavo/resources/pak_format.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/resources/pak_table.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/mapped_file.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <vector>

namespace {

// Size and time are a snapshot from the directory listing. The table is built from them before any
// file is opened, so CopyScrambled later checks the size against what it really read.
struct SourceFile {
    std::string name; // archive name: '\' separators, ANSI code page
    std::string host_path;
    uint64_t size = 0;
    uint64_t file_time = 0;
};

// Returns 1 so that a command can print its message and hand back the exit status in one
// statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "pak: %s\n", message.c_str());
    return 1;
}

// Every file below `folder` (a narrow name), named relative to it with '\'.
bool Collect(const std::string& folder, const std::string& prefix, std::vector<SourceFile>& out) {
    std::vector<platform::FindData> found;
    if (!platform::find_files(folder + "\\*", found))
        return false;
    for (const platform::FindData& f : found) {
        // Following these two entries would make the recursion revisit the same folders without
        // end.
        if (f.name == "." || f.name == "..")
            continue;
        const std::string path = folder + "\\" + f.name;
        const std::string name = prefix + f.name;
        // A folder adds no entry of its own, so an empty one leaves no trace in the archive.
        if (f.attributes & platform::attribute_directory) {
            if (!Collect(path, name + "\\", out))
                return false;
        } else {
            out.push_back({name, platform::host_path(path), uint64_t(f.size),
                           Kavo::FileTimeFromUnixNs(f.write_time * 1000000000)});
        }
    }
    return true;
}

// The caller must pass an empty `error`: the result is judged by that string, so an old message
// would count as a failure here.
bool CopyScrambled(const SourceFile& file, std::FILE* out, std::string& error) {
    std::FILE* in = std::fopen(file.host_path.c_str(), "rb");
    if (!in) {
        error = "cannot read " + file.host_path;
        return false;
    }
    std::vector<uint8_t> chunk(1 << 16);
    uint64_t copied = 0;
    // A zero count ends the loop at end of file and on a read error alike; the size check after
    // the loop catches a read that stopped early.
    for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0;) {
        Kavo::PakScramble(chunk.data(), n);
        if (std::fwrite(chunk.data(), 1, n, out) != n) {
            error = "write failed";
            break;
        }
        copied += n;
    }
    std::fclose(in);
    // The table already written holds file.size, and the files' bytes follow each other without
    // gaps, so a different length would shift the data of every later file.
    if (error.empty() && copied != file.size)
        error = file.host_path + " changed while it was packed";
    return error.empty();
}

int Pack(const std::string& folder, const std::string& archive) {
    std::vector<SourceFile> files;
    if (!Collect(platform::narrow_path(folder), "", files))
        return Fail("cannot list " + folder);
    // Makes the order independent of the directory listing. Table entries and file data are both
    // written by walking this one sorted vector, which keeps them in step.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });

    Kavo::PakTableWriter writer;
    std::set<std::string> keys;
    std::string error;
    for (const SourceFile& f : files) {
        // Names match without regard to case: two files differing only in case would shadow each other.
        if (!keys.insert(Kavo::StringToUpper(f.name)).second)
            return Fail("two files differ only in letter case: " + f.host_path);
        // The size test runs first and skips AddEntry, leaving `error` empty; that is how the next
        // line tells the two failures apart. 4294967295 bytes still pass, one more is refused.
        if (f.size > UINT32_MAX || !writer.AddEntry(f.name, uint32_t(f.size), f.file_time, error))
            return Fail(error.empty() ? f.host_path + " is larger than 4 GB" : error);
    }

    // Writing goes to a side file that is renamed only when complete, so a failed run leaves an
    // existing archive as it was.
    const std::string temporary = archive + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return Fail("cannot create " + temporary);
    const std::vector<uint8_t> table = writer.Bytes();
    if (std::fwrite(table.data(), 1, table.size(), out) != table.size())
        error = "write failed";
    // The return value can be ignored because a failure also fills `error`, which ends the loop.
    for (size_t i = 0; error.empty() && i < files.size(); ++i)
        CopyScrambled(files[i], out, error);
    // fclose comes first in the condition so the file is closed even after an earlier error. It
    // also flushes buffered bytes, so a full disk may show up only here; the first message is
    // kept.
    if (std::fclose(out) != 0 && error.empty())
        error = "write failed";
    if (error.empty() && std::rename(temporary.c_str(), archive.c_str()) != 0)
        error = "cannot replace " + archive;
    if (!error.empty()) {
        std::remove(temporary.c_str());
        return Fail(error);
    }
    return 0;
}

// A cut-short table or dropped entries only cause a warning and still return true, so the
// remaining entries stay usable. Warnings go to stderr to keep them out of the listing or entry
// bytes on stdout.
bool ReadTable(const std::string& archive, platform::MappedFile& view, Kavo::PakTable& table) {
    if (!view.open(archive) || !Kavo::ReadPakTable(view.data(), view.size(), table))
        return false;
    if (table.mTruncated)
        std::fprintf(stderr, "pak: %s: the entry table is cut short\n", archive.c_str());
    if (table.mDropped)
        std::fprintf(stderr, "pak: %s: %zu entries lie past the end of the archive\n", archive.c_str(), table.mDropped);
    return true;
}

int List(const std::string& archive) {
    platform::MappedFile view;
    Kavo::PakTable table;
    if (!ReadTable(archive, view, table))
        return Fail(archive + " is not a pak archive");
    for (const Kavo::PakTableRecord& r : table.mRecords) {
        const std::time_t seconds = std::time_t(Kavo::UnixNsFromFileTime(r.mFileTime) / 1000000000);
        // The "?" is what gets printed when gmtime cannot convert the time.
        char when[32] = "?";
        if (const std::tm* utc = std::gmtime(&seconds))
            std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", utc);
        std::printf("%s\t%u\t%s\n", platform::cp1251::to_utf8(r.mName).c_str(), r.mSize, when);
    }
    return 0;
}

int Cat(const std::string& archive, const std::string& name) {
    platform::MappedFile view;
    Kavo::PakTable table;
    if (!ReadTable(archive, view, table))
        return Fail(archive + " is not a pak archive");
    const std::string key = PakInterface::NormalizePath(platform::narrow_path(name));
    // Looks in this archive's own table, comparing upper-cased names with the normalized key, so
    // the letter case typed by the user need not match.
    const bool held = std::any_of(table.mRecords.begin(), table.mRecords.end(),
                                  [&](const Kavo::PakTableRecord& r) { return Kavo::StringToUpper(r.mName) == key; });
    PakInterface pak;
    if (!held || !pak.AddPakFile(platform::narrow_path(archive)))
        return Fail(name + " is not in " + archive);
    PakFile* file = pak.FOpen(platform::narrow_path(name).c_str(), "rb");
    if (!file)
        return Fail("cannot open " + name);
    std::vector<char> chunk(1 << 16);
    // With an element size of 1 the result is a byte count, so a short last chunk is written at
    // its exact length.
    for (size_t n; (n = pak.FRead(chunk.data(), 1, chunk.size(), file)) > 0;)
        std::fwrite(chunk.data(), 1, n, stdout);
    pak.FClose(file);
    return std::fflush(stdout) == 0 ? 0 : Fail("write failed");
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "pack")
        return Pack(args[1], args[2]);
    if (args.size() == 2 && args[0] == "list")
        return List(args[1]);
    if (args.size() == 3 && args[0] == "cat")
        return Cat(args[1], args[2]);
    std::fprintf(stderr, "usage: pak pack DIR OUT.pak | pak list ARCHIVE | pak cat ARCHIVE NAME\n");
    // Status 2 marks wrong usage, apart from the 1 that Fail returns.
    return 2;
}
