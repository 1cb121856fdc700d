#include "kavo/resources/pak_disk_file.h"

#include "kavo/resources/pak_format.h"
#include "platform/host_path.h"


namespace Kavo::PakDisk {

PakFile* Open(const char* name, const char* mode) {
    std::string host_mode;
    for (const char* m = mode; *m; ++m)
        if (*m != 't' && *m != 'T') host_mode += *m; // text mode is the reading rule below, not a flag here
    std::FILE* stream = std::fopen(platform::host_path(name).c_str(), host_mode.c_str());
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

bool Search::Start(const std::string& pattern, PakFindData* data) {
    mFound.clear();
    mNext = 0;
    platform::find_files(pattern, mFound);
    return Next(data);
}

bool Search::Next(PakFindData* data) {
    if (mNext >= mFound.size()) return false;
    const platform::FindData& f = mFound[mNext++];
    const uint64_t time = FileTimeFromUnixNs(f.write_time * 1000000000);
    *data = PakFindData{};
    data->dwFileAttributes = f.attributes;
    data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime = time;
    data->nFileSizeHigh = uint32_t(uint64_t(f.size) >> 32);
    data->nFileSizeLow = uint32_t(f.size);
    data->cFileName = f.name;
    return true;
}

} // namespace Kavo::PakDisk
