// The start-up row's reference: a process that decodes the files the game's start-up decodes, with the
// reference libraries (libpng for pictures, libvorbisfile for Ogg sounds, expat for XML; a WAVE sound's
// samples are only found), taking each file's bytes from the archives as the game does.
//   start_up_decoding LIST ARCHIVE...   LIST: one archive entry name a line ('#' lines are notes)
// Prints what it decoded; fails (exit 1) when an entry is missing or does not decode, so that a
// reference that decodes nothing cannot pass for a fast one.
#include <expat.h>
#include <png.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "kavo/resources/pak_format.h"
#include "kavo/resources/pak_table.h"
#include "platform/code_page.h"

namespace {

struct Archive {
    std::vector<uint8_t> bytes; // as stored, scrambled
    Kavo::PakTable table;
};

// Names match in any letter case and with either separator.
std::string Lower(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return c == '\\' ? '/' : char(std::tolower(c)); });
    return name;
}

bool DecodePng(const std::vector<uint8_t>& file, size_t& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr))
        return false;
    pixels += size_t(image.width) * image.height;
    return image.width > 0 && image.height > 0;
}

struct Memory {
    const std::vector<uint8_t>* file;
    size_t at = 0;
};

size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto& m = *static_cast<Memory*>(source);
    const size_t n = std::min(size * count, m.file->size() - m.at);
    std::memcpy(out, m.file->data() + m.at, n);
    m.at += n;
    return size ? n / size : 0;
}

bool DecodeOgg(const std::vector<uint8_t>& file, size_t& samples) {
    Memory memory{&file};
    OggVorbis_File vf;
    if (ov_open_callbacks(&memory, &vf, nullptr, 0, {ReadMemory, nullptr, nullptr, nullptr}) != 0)
        return false;
    char buffer[16384];
    int section = 0;
    size_t bytes = 0;
    for (long n; (n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) != 0;) {
        if (n < 0) {
            ov_clear(&vf);
            return false;
        }
        bytes += size_t(n);
    }
    samples += bytes / 2;
    ov_clear(&vf);
    return bytes > 0;
}

// The samples of a PCM WAVE file: the size of its "data" chunk.
bool FindWaveSamples(const std::vector<uint8_t>& file, size_t& samples) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;
    for (size_t at = 12; at + 8 <= file.size();) {
        uint32_t size;
        std::memcpy(&size, file.data() + at + 4, 4);
        if (std::memcmp(file.data() + at, "data", 4) == 0) {
            samples += std::min<size_t>(size, file.size() - at - 8) / 2;
            return size > 0;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// The data set's XML is in Windows-1251, which expat takes through a byte table: the system's own.
int Windows1251(void*, const XML_Char* name, XML_Encoding* info) {
    if (std::strcmp(name, "windows-1251") != 0 && std::strcmp(name, "WINDOWS-1251") != 0)
        return XML_STATUS_ERROR;
    for (int i = 0; i < 128; ++i) {
        info->map[i] = i;
        info->map[128 + i] = platform::cp1251::to_unit(static_cast<unsigned char>(128 + i));
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

bool ParseXml(const std::vector<uint8_t>& file, size_t& elements) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUnknownEncodingHandler(parser, Windows1251, nullptr);
    XML_SetUserData(parser, &elements);
    XML_SetStartElementHandler(parser, [](void* user, const XML_Char*, const XML_Char**) { ++*static_cast<size_t*>(user); });
    const bool ok = XML_Parse(parser, reinterpret_cast<const char*>(file.data()), int(file.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: start_up_decoding LIST ARCHIVE...\n");
        return 2;
    }
    std::vector<Archive> archives(size_t(argc - 2));
    std::map<std::string, std::pair<const Archive*, const Kavo::PakTableRecord*>> entries;
    for (int i = 2; i < argc; ++i) {
        Archive& a = archives[size_t(i - 2)];
        std::ifstream in(argv[i], std::ios::binary);
        a.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!Kavo::ReadPakTable(a.bytes.data(), a.bytes.size(), a.table)) {
            std::fprintf(stderr, "start_up_decoding: not an archive: %s\n", argv[i]);
            return 1;
        }
        for (const Kavo::PakTableRecord& r : a.table.mRecords)
            entries.emplace(Lower(r.mName), std::pair{&a, &r});
    }
    std::ifstream list(argv[1]);
    std::string name;
    size_t pictures = 0, pixels = 0, sounds = 0, samples = 0, documents = 0, elements = 0;
    while (std::getline(list, name)) {
        if (name.empty() || name[0] == '#')
            continue;
        const auto found = entries.find(Lower(name));
        if (found == entries.end()) {
            std::fprintf(stderr, "start_up_decoding: no entry %s\n", name.c_str());
            return 1;
        }
        const auto [archive, record] = found->second;
        std::vector<uint8_t> file(archive->bytes.begin() + record->mOffset,
                                  archive->bytes.begin() + record->mOffset + record->mSize);
        Kavo::PakScramble(file.data(), file.size());
        const std::string kind = Lower(name.substr(name.rfind('.') + 1));
        const bool ok = kind == "png"   ? (++pictures, DecodePng(file, pixels))
                        : kind == "ogg" ? (++sounds, DecodeOgg(file, samples))
                        : kind == "wav" ? (++sounds, FindWaveSamples(file, samples))
                        : kind == "xml" ? (++documents, ParseXml(file, elements))
                                        : false;
        if (!ok) {
            std::fprintf(stderr, "start_up_decoding: did not decode %s\n", name.c_str());
            return 1;
        }
    }
    std::printf("%zu pictures (%zu pixels), %zu sounds (%zu samples), %zu XML files (%zu elements)\n", pictures,
                pixels, sounds, samples, documents, elements);
    return pictures + sounds + documents > 0 ? 0 : 1;
}
