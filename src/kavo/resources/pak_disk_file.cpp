#include "kavo/resources/pak_disk_file.h"

#include "kavo/host_name.h"
#include "kavo/resources/pak_format.h"

#include <cctype>

namespace Kavo::PakDisk {

PakFile* Open(const char* name, const char* mode) {
    std::string host_mode;
    for (const char* m = mode; *m; ++m)
        if (*m != 't' && *m != 'T') host_mode += *m; // text mode is the reading rule below, not a flag here
    std::FILE* stream = std::fopen(HostName(name).c_str(), host_mode.c_str());
    if (!stream) return nullptr;
    PakFile* file = new PakFile;
    file->mStream = stream;
    file->mTextMode = host_mode.find('b') == std::string::npos;
    return file;
}

int Close(PakFile* file) {
    const int result = std::fclose(file->mStream);
    delete file;
    return result;
}

int Seek(PakFile* file, int32_t offset, int origin) { return std::fseek(file->mStream, offset, origin); }

int Tell(PakFile* file) { return int(std::ftell(file->mStream)); }

size_t Read(void* buffer, size_t element_size, size_t count, PakFile* file) {
    return std::fread(buffer, element_size, count, file->mStream);
}

int GetC(PakFile* file) {
    const int c = std::fgetc(file->mStream);
    if (c != '\r' || !file->mTextMode) return c;
    const int next = std::fgetc(file->mStream);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, file->mStream);
    return c;
}

int GetWC(PakFile* file) {
    if (file->mTextMode) {
        const int c = GetC(file);
        return c == EOF ? kPakWEOF : c;
    }
    const int low = std::fgetc(file->mStream);
    if (low == EOF) return kPakWEOF;
    const int high = std::fgetc(file->mStream);
    if (high == EOF) return kPakWEOF;
    return low | (high << 8);
}

int UnGetC(int character, PakFile* file) { return std::ungetc(character, file->mStream); }

char* GetS(char* buffer, int length, PakFile* file) {
    if (!file->mTextMode) return std::fgets(buffer, length, file->mStream);
    if (length <= 0) return nullptr;
    int stored = 0;
    while (stored < length - 1) {
        const int c = GetC(file);
        if (c == EOF) break;
        buffer[stored++] = char(c);
        if (c == '\n') break;
    }
    if (stored == 0 && length > 1) return nullptr;
    buffer[stored] = '\0';
    return buffer;
}

int Eof(PakFile* file) { return std::feof(file->mStream); }

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") pattern = "*";
    size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || std::toupper(static_cast<unsigned char>(pattern[p])) ==
                                             std::toupper(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool Search::Start(const std::string& pattern, PakFindData* data) {
    const size_t separator = pattern.find_last_of("\\/");
    mFolder = separator == std::string::npos ? std::string() : pattern.substr(0, separator + 1);
    mNamePattern = pattern.substr(separator == std::string::npos ? 0 : separator + 1);
    mEntries.clear();
    mNext = 0;
    platform::disk::list_directory(mFolder.empty() ? "." : HostName(mFolder), mEntries);
    return Next(data);
}

bool Search::Next(PakFindData* data) {
    while (mNext < mEntries.size()) {
        const platform::disk::Entry& e = mEntries[mNext++];
        const std::string name = ProgramName(e.name);
        if (!WildcardMatch(mNamePattern, name)) continue;
        const uint64_t time = FileTimeFromUnixNs(e.write_time_ns);
        *data = PakFindData{};
        data->dwFileAttributes =
            (e.is_directory ? kPakAttributeDirectory : 0) | (e.read_only ? kPakAttributeReadOnly : 0);
        data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime = time;
        data->nFileSizeHigh = uint32_t(e.size >> 32);
        data->nFileSizeLow = uint32_t(e.size);
        data->cFileName = name;
        return true;
    }
    return false;
}

} // namespace Kavo::PakDisk
