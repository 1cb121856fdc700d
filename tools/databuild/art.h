#pragma once
// Pictures: SVG pieces filled in with a recipe's parameters and the shared
// palette, rendered by librsvg and written as PNG by our own image code;
// animation strips as a grid of frames with their animation frame files.
#include <string>

namespace databuild {

struct ArtFolders {
    std::string art;        // data/art: palette.txt, defs.svg, pictures.txt, pieces/
    std::string packed;     // the files of main.pak ("data/..." below it)
    std::string loose;      // files read from disk only, beside the program
};

// Renders every picture of pictures.txt; throws on the first failure.
void build_pictures(const ArtFolders& folders, int threads);

} // namespace databuild
