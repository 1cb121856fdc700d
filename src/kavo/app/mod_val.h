#pragma once
// Live-tunable constants. A marked constant leaves a marker block in the program's read-only data:
// a state byte, four bytes for its record, "KAVOMODVAL", then the source path directly followed by
// "<sequence>,<line>". Alt+R re-reads the source files of registered constants and stores the
// values of their marked expressions (M(...) and M1(...) to M9(...)) in per-constant records.
// The program image is never written: the records live in a side table keyed by the marker block.
// The program marks no constant, so it carries neither an accessor nor a marker.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Kavo {

struct ModValRecord {
    bool mSet = false;
    int32_t mInt = 0;
    double mDouble = 0.0;
    std::string mString;
};

struct ModValMarker {
    const void* mBlock = nullptr; // the marker block, 5 bytes before the prefix
    int mLine = 0;
};

struct ModValFile {
    bool mRegistered = false;
    std::map<int, ModValMarker> mMarkers; // by sequence number
};

using ModValFileMap = std::map<std::string, ModValFile>;

// The markers found, the records made and the newest source time seen. The process has one
// (ModValGlobal); tests make their own.
class ModValTable {
public:
    // Re-reads every registered source file; true when one of them is newer than the newest file
    // time seen before. Failures and the no-change warning are shown in message boxes.
    bool Reparse();
    // Finds the marker blocks in the read-only data of the loaded program and enters them.
    void ScanMemory();
    // Enters every valid marker of the range; whether any was entered.
    bool FindMarkers(const void* start, size_t length);
    // The record of the marker block, made (and its file marked registered) on first use.
    ModValRecord* Register(const void* block);
    ModValRecord* NewRecord(const void* block);
    // The record of a registered marker block, else null.
    ModValRecord* FindRecord(const void* block) const;
    ModValFileMap& GetFileMap() { return mFiles; }
    // Identifiers the integer parser accepts; none in this program.
    std::map<std::string, int32_t>& NamedIntegers() { return mNamedIntegers; }

private:
    // Parses one open source file; false (after its message box) on a parse error.
    bool ParseFile(const std::string& path, std::FILE* file, ModValFile& entry);

    ModValFileMap mFiles;
    std::map<const void*, std::unique_ptr<ModValRecord>> mRecords;
    std::map<std::string, int32_t> mNamedIntegers;
    int64_t mNewestSourceTime = 0;
    bool mScanned = false;
};

ModValTable& ModValGlobal();

bool ModValReparse();
void ModValScanMemory();
bool ModValFindMarkers(const void* start, size_t length);
ModValRecord* ModValRegister(const void* block);
ModValRecord* ModValNewRecord(const void* block);
ModValFileMap& ModValGetFileMap();

// Splits "<text><first>,<second>" into the text and the two numbers (sequence, line); false (the
// text unchanged) when it does not end that way or nothing precedes the numbers.
bool ModValParseLineCol(std::string& text, int& first, int& second);
// The value parsers take the text after the '(' of a marked expression.
bool ModValParseInt(const char* text, int32_t& value);
bool ModValParseDouble(const char* text, double& value);
bool ModValParseString(const char* text, std::string& value);

} // namespace Kavo
