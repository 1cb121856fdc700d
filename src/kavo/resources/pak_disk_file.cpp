#include "kavo/resources/pak_disk_file.h"

#include "kavo/resources/pak_format.h"
#include "platform/host_path.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <emmintrin.h>

namespace Kavo::PakDisk {

namespace {

// Whether a file opened for reading begins with a UTF-16 byte-order mark. Such a text is read as
// its bytes: the folding of CR LF and the end at a Ctrl-Z belong to one-byte texts, and in UTF-16
// those bytes are halves of characters (U+041A holds a 0x1A). The stream is left at its start.
bool StartsWithUtf16Mark(std::FILE* stream, const std::string& mode) {
    if (mode.empty() || mode[0] != 'r' || std::fseek(stream, 0, SEEK_CUR) != 0)
        return false;
    unsigned char mark[2] = {};
    const size_t got = std::fread(mark, 1, 2, stream);
    if (std::fseek(stream, 0, SEEK_SET) != 0)
        return false;
    return got == 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF));
}

} // namespace

PakFile* Open(const char* name, const char* mode) {
    std::string host_mode;
    for (const char* m = mode; *m; ++m)
        if (*m != 't' && *m != 'T')
            host_mode += *m; // text mode is the reading rule below, not a flag here
    std::FILE* stream = std::fopen(platform::host_path(name).c_str(), host_mode.c_str());
    if (!stream)
        return nullptr;
    PakFile* file = new PakFile;
    file->mStream = stream;
    file->mTextMode = host_mode.find('b') == std::string::npos && !StartsWithUtf16Mark(stream, host_mode);
    return file;
}

int Close(PakFile* file) {
    const int result = std::fclose(file->mStream);
    delete file;
    return result;
}

int Seek(PakFile* file, int32_t offset, int origin) { return std::fseek(file->mStream, offset, origin); }

int Tell(PakFile* file) { return int(std::ftell(file->mStream)); }

namespace {

constexpr int kCtrlZ = 26;

// The next byte as the C runtime's text mode delivers it: CR LF as LF, and
// EOF at a Ctrl-Z, which stays unread so that later reads end there too.
int TextByte(std::FILE* stream) {
    const int c = std::fgetc(stream);
    if (c == kCtrlZ) {
        std::ungetc(c, stream);
        return EOF;
    }
    if (c != '\r')
        return c;
    const int next = std::fgetc(stream);
    if (next == '\n')
        return '\n';
    if (next != EOF)
        std::ungetc(next, stream);
    return c;
}

} // namespace

size_t Read(void* buffer, size_t element_size, size_t count, PakFile* file) {
    if (!file->mTextMode)
        return std::fread(buffer, element_size, count, file->mStream);
    if (element_size == 0 || count > SIZE_MAX / element_size)
        return 0;
    // Whole elements of folded text, as many as the file holds up to the count. The bytes come a
    // block at a time and are folded in place, as TextByte would give them one by one.
    char* const out = static_cast<char*>(buffer);
    const size_t wanted = element_size * count;
    size_t got = 0;
    while (got < wanted) {
        const size_t raw = std::fread(out + got, 1, wanted - got, file->mStream);
        if (raw == 0)
            break;
        char* const start = out + got;
        const char* end = start + raw;
        const char* const ctrl_z = static_cast<const char*>(std::memchr(start, kCtrlZ, raw));
        if (ctrl_z) {
            // The Ctrl-Z and what follows stay unread; a stream that cannot seek back keeps the
            // Ctrl-Z at least, so that later reads end there too.
            if (std::fseek(file->mStream, -long(end - ctrl_z), SEEK_CUR) != 0)
                std::ungetc(kCtrlZ, file->mStream);
            end = ctrl_z;
        }
        char* kept = start;
        for (const char* in = start; in != end;) {
            if (end - in >= 16) {
                // Sixteen bytes at a time while there is no CR among them. The kept bytes never
                // pass the read ones, so a block stored whole overwrites only bytes already read.
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
                const auto crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))));
                if (crs == 0) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(kept), block);
                    kept += 16;
                    in += 16;
                    continue;
                }
                for (const char* const cr = in + __builtin_ctz(crs); in != cr;)
                    *kept++ = *in++;
            }
            char c = *in++;
            if (c != '\r') {
                *kept++ = c;
                continue;
            }
            if (in != end) {
                if (*in == '\n')
                    c = *in++;
            } else if (!ctrl_z) {
                if (const int next = std::fgetc(file->mStream); next == '\n')
                    c = '\n';
                else if (next != EOF)
                    std::ungetc(next, file->mStream);
            }
            *kept++ = c;
        }
        got = size_t(kept - out);
        if (ctrl_z)
            break;
    }
    return got / element_size;
}

int GetC(PakFile* file) { return file->mTextMode ? TextByte(file->mStream) : std::fgetc(file->mStream); }

int GetWC(PakFile* file) {
    if (file->mTextMode) {
        const int c = GetC(file);
        return c == EOF ? kPakWEOF : c;
    }
    const int low = std::fgetc(file->mStream);
    if (low == EOF)
        return kPakWEOF;
    const int high = std::fgetc(file->mStream);
    if (high == EOF)
        return kPakWEOF;
    return low | (high << 8);
}

int UnGetC(int character, PakFile* file) { return std::ungetc(character, file->mStream); }

char* GetS(char* buffer, int length, PakFile* file) {
    if (!file->mTextMode)
        return std::fgets(buffer, length, file->mStream);
    if (length <= 0)
        return nullptr;
    int stored = 0;
    while (stored < length - 1) {
        const int c = GetC(file);
        if (c == EOF)
            break;
        buffer[stored++] = char(c);
        if (c == '\n')
            break;
    }
    if (stored == 0 && length > 1)
        return nullptr;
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
    if (mNext >= mFound.size())
        return false;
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
