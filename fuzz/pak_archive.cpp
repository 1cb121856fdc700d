// Archive bytes from the fuzzer: the table reader and every read operation on
// the entries must stay inside the archive and never crash.
#include "kavo/common.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/resources/pak_table.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input_file.h"

namespace {

const FuzzInputFile input("pak_archive", "in.pak");

void Exercise(PakInterface& pak, PakFile* f, int32_t size) {
    char line[17];
    uint8_t block[64];
    for (int i = 0; i <= size && pak.FGetC(f) != kPakEOF; ++i) {}
    pak.FSeek(f, 0, SEEK_SET);
    while (pak.FGetS(line, sizeof line, f)) {}
    pak.FSeek(f, -3, SEEK_END);
    pak.UnGetC('x', f);
    for (int i = 0; i <= size && pak.FGetWC(f) != kPakWEOF; ++i) {}
    pak.FSeek(f, size / 2, SEEK_SET);
    while (pak.FRead(block, 3, sizeof block / 3, f) > 0) {}
    pak.FEof(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kavo::PakTable table;
    Kavo::ReadPakTable(data, size, table);
    for (const Kavo::PakTableRecord& r : table.mRecords)
        if (uint64_t(r.mOffset) + r.mSize > size)
            __builtin_trap();

    if (!input.Write(data, size))
        return 0;

    PakInterface pak;
    pak.AddPakFile(input.Path());
    for (const Kavo::PakTableRecord& r : table.mRecords) {
        // Only names whose key is the name itself: anything else would go to the disk.
        if (PakInterface::NormalizePath(r.mName) != Kavo::StringToUpper(r.mName))
            continue;
        if (PakFile* f = pak.FOpen(r.mName.c_str(), "rb")) {
            Exercise(pak, f, int32_t(r.mSize));
            pak.FClose(f);
        }
    }
    PakFindData find_data;
    // The archive's entries (its records and the archive itself) and no further: after them the
    // search lists the working folder, which no input's bytes have a part in and which costs a
    // file-system call per file there.
    if (PakFind* find = pak.FindFirstFile("*", &find_data)) {
        for (size_t i = 0; i < table.mRecords.size() && pak.FindNextFile(find, &find_data); ++i) {}
        pak.FindClose(find);
    }
    return 0;
}
