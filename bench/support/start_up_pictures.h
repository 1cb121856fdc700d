#pragma once
// The start-up's pictures (every PNG file it opens before the main menu, from the built archives), and
// libpng's own simplified reader decoding them into the image library's 32-bit pixels: the reference
// of the start-up's picture rows.
#include <benchmark/benchmark.h>
#include <png.h>

#include <filesystem>
#include <vector>

#include "game_process.h"
#include "start_up_entries.h"

namespace bench {

inline const std::vector<ArchiveEntry>& StartUpPictureFiles() {
    static const std::vector<ArchiveEntry> pictures = [] {
        const std::filesystem::path folder = game_program.parent_path();
        return StartUpEntries(START_UP_FILES, {(folder / "main.pak").string(), (folder / "xml.pak").string()},
                              ".png");
    }();
    return pictures;
}

// Each picture into BGRA bytes; the pixels of all kept when `pixels` is given.
struct LibpngDecode {
    std::vector<uint32_t>* pixels = nullptr;
    bool ok = true;
    void operator()() {
        for (const ArchiveEntry& e : StartUpPictureFiles()) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_memory(&image, e.bytes.data(), e.bytes.size())) {
                ok = false;
                continue;
            }
            image.format = PNG_FORMAT_BGRA;
            std::vector<uint32_t> out(size_t(image.width) * image.height);
            ok = ok && png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
            if (pixels != nullptr)
                pixels->insert(pixels->end(), out.begin(), out.end());
            benchmark::DoNotOptimize(out.data());
        }
    }
};

} // namespace bench
