#include "art.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "kavo/imagelib/image.h"
#include "kavo/imagelib/image_lib.h"
#include "recipe.h"
#include "svg_render.h"
#include "vexlo/resources/animation_data.h"

namespace databuild {

namespace {

using Palette = std::map<std::string, std::string>;

Palette read_palette(const std::string& path) {
    Palette palette;
    for (const Recipe& r : read_recipes(path)) {
        const std::string& colour = r.word(1);
        if (colour.size() != 7 || colour[0] != '#')
            throw r.error("colour '" + colour + "' is not #rrggbb");
        palette[r.word(0)] = colour;
    }
    return palette;
}

std::string format_number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// The defaults a piece declares at the end of a comment: "defaults: key=value ... -->".
void add_piece_defaults(const std::string& piece, std::map<std::string, std::string>& values) {
    const size_t start = piece.find("defaults:");
    if (start == std::string::npos)
        return;
    const size_t end = piece.find("-->", start);
    const std::string words = piece.substr(start + 9, end - start - 9);
    for (size_t at = 0; (at = words.find_first_not_of(" \t\r\n", at)) != std::string::npos;) {
        const size_t stop = std::min(words.find_first_of(" \t\r\n", at), words.size());
        const std::string word = words.substr(at, stop - at);
        const size_t equals = word.find('=');
        if (equals != std::string::npos)
            values.emplace(word.substr(0, equals), word.substr(equals + 1));
        at = stop;
    }
}

// A value of the piece: a name's value, or for "a*b" the product of its two
// operands (names or numbers), so a frame's wave can swing by a parameter.
std::string piece_value(const Recipe& recipe, const std::string& name,
                        const std::map<std::string, std::string>& values) {
    if (const auto it = values.find(name); it != values.end())
        return it->second;
    const size_t star = name.find('*');
    if (star == std::string::npos)
        throw recipe.error("the piece needs '" + name + "'");
    const auto operand = [&](const std::string& word) {
        const auto it = values.find(word);
        return parse_number(recipe, it == values.end() ? word : it->second);
    };
    return format_number(operand(name.substr(0, star)) * operand(name.substr(star + 1)));
}

// Replaces every {{name}}; an unknown name is an error of the recipe.
std::string fill_in(const Recipe& recipe, const std::string& text, const std::map<std::string, std::string>& values) {
    std::string out;
    size_t at = 0;
    for (size_t open; (open = text.find("{{", at)) != std::string::npos;) {
        const size_t close = text.find("}}", open);
        if (close == std::string::npos)
            throw recipe.error("unclosed {{ in the piece");
        out += text.substr(at, open - at) + piece_value(recipe, text.substr(open + 2, close - open - 2), values);
        at = close + 2;
    }
    return out + text.substr(at);
}

struct Renderer {
    const ArtFolders& folders;
    Palette palette;
    std::string defs;

    std::map<std::string, std::string> values_of(const Recipe& recipe, const std::string& piece, int width,
                                                 int height) const {
        std::map<std::string, std::string> values = recipe.keys;
        add_piece_defaults(piece, values);
        // The builder's own values would silently replace a parameter of the same name.
        for (const char* own : {"frame", "t", "angle", "wave", "wave2", "w", "h", "defs"})
            if (values.count(own))
                throw recipe.error(std::string("'") + own + "' is the builder's own value, not a parameter");
        for (auto& [name, value] : values)
            if (const auto colour = palette.find(value); colour != palette.end())
                value = colour->second;
        for (const auto& [name, colour] : palette)
            values.emplace(name, colour); // pieces may name palette colours directly
        values["w"] = std::to_string(width);
        values["h"] = std::to_string(height);
        values["defs"] = defs;
        return values;
    }

    // Rendered in this process: a rasteriser program started per strip cost the build far more in
    // its start than in its drawing.
    std::unique_ptr<ImageLib::Image> render(const Recipe& recipe, const std::string& svg, int width,
                                            int height) const {
        std::string why;
        std::unique_ptr<ImageLib::Image> image = render_svg(svg, width, height, why);
        if (!image)
            throw recipe.error("the piece " + recipe.word(1) + " does not render: " + why);
        return image;
    }

    void build(const Recipe& recipe) const {
        const std::string& out = recipe.word(0);
        const std::string piece = read_file(folders.art + "/pieces/" + recipe.word(1));
        int width = 0, height = 0;
        parse_size(recipe, recipe.word(2), width, height);
        const int frames = int(recipe.number("frames", 1));
        const int cols = int(recipe.number("cols", frames));
        if (frames < 1 || cols < 1 || frames > 256)
            throw recipe.error("frames and cols must be 1 or more");
        const int rows = (frames + cols - 1) / cols;
        std::map<std::string, std::string> values = values_of(recipe, piece, width, height);
        // Degrees turned over the whole strip: a symmetric picture loops with less than a full turn.
        const double turn = recipe.number("turn", 360);

        // One document holds every frame, each an inner <svg> at its cell (which clips it
        // as a picture of its own would be): one run of the rasteriser per strip.
        // Ids inside a piece are shared by its frames, so what they define must not vary by frame.
        std::string strip = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width * cols) +
                            "\" height=\"" + std::to_string(height * rows) + "\">\n";
        for (int f = 0; f < frames; ++f) {
            const double t = double(f) / frames;
            values["frame"] = std::to_string(f);
            values["t"] = format_number(t);
            values["angle"] = format_number(turn * t);
            values["wave"] = format_number(std::sin(2 * M_PI * t));
            values["wave2"] = format_number(std::cos(2 * M_PI * t));
            std::string svg = fill_in(recipe, piece, values);
            const size_t root = svg.find("<svg");
            if (root == std::string::npos)
                throw recipe.error("the piece has no <svg> element");
            svg.insert(root + 4, " x=\"" + std::to_string((f % cols) * width) + "\" y=\"" +
                                     std::to_string((f / cols) * height) + "\"");
            strip += svg + "\n";
        }
        strip += "</svg>\n";
        const std::unique_ptr<ImageLib::Image> sheet =
            render(recipe, strip, width * cols, height * rows);
        tarvo::vexlo::AnimationOptimizedData anim;
        anim.set_frame_size({width, height});
        for (int f = 0; f < frames; ++f) {
            const int cx = (f % cols) * width, cy = (f / cols) * height;
            int x0 = width, y0 = height, x1 = 0, y1 = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (sheet->mBits[size_t(cy + y) * sheet->mWidth + cx + x] >> 24) {
                        x0 = std::min(x0, x), y0 = std::min(y0, y);
                        x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
                    }
            if (x1 <= x0)
                x0 = y0 = 0, x1 = y1 = 1; // an empty frame keeps one clear pixel
            anim.frames.push_back({{x0, y0}, {cx + x0, cy + y0}, {cx + x1, cy + y1}});
        }
        const std::string png = folders.packed + "/data/" + out + ".png";
        std::filesystem::create_directories(std::filesystem::path(png).parent_path());
        if (!ImageLib::WritePNGImage(png, *sheet))
            throw recipe.error("cannot write " + png);
        if (frames > 1) {
            const std::string dat = folders.loose + "/data/" + out + "_anim.dat";
            std::filesystem::create_directories(std::filesystem::path(dat).parent_path());
            if (!anim.save(dat))
                throw recipe.error("cannot write " + dat);
        }
    }
};

} // namespace

void build_pictures(const ArtFolders& folders, int threads) {
    Renderer renderer{folders, read_palette(folders.art + "/palette.txt"), ""};
    renderer.defs = read_file(folders.art + "/defs.svg");
    for (const auto& [name, colour] : renderer.palette) {
        // The shared definitions name palette colours as {{name}} too.
        const std::string key = "{{" + name + "}}";
        for (size_t at; (at = renderer.defs.find(key)) != std::string::npos;)
            renderer.defs.replace(at, key.size(), colour);
    }
    const std::vector<Recipe> recipes = read_recipes(folders.art + "/pictures.txt");

    std::atomic<size_t> next{0};
    std::mutex failure_lock;
    std::string failure;
    auto work = [&] {
        for (size_t i; (i = next++) < recipes.size();) {
            try {
                renderer.build(recipes[i]);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(failure_lock);
                if (failure.empty())
                    failure = e.what();
                next = recipes.size();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    if (!failure.empty())
        throw std::runtime_error(failure);
}

} // namespace databuild
