/*
 * Sets up the built data set for tests and offers helpers for archive files, screenshots and
 * decoded pictures. A GameData enters the game folder first, because the archives are opened by
 * relative name, then opens them, gives the application its sound manager and installs the
 * properties and skins. Its destructor removes the skins and returns to the earlier folder. The
 * opened archives and the decoded pictures are shared by the whole process and outlast any one
 * GameData.
 */
#include "data_set/game_data.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>

#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/sound/dsound_manager.h"
#include "tarvo/properties/property_manager.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/skin.h"

namespace {
const int kWindow = 0; // any non-null address stands for the main window
}

std::string game_folder() { return VERDEL_GAME_DIR; }

void open_game_archives() {
    // The static is set on the first call only, so the game folder must be current by then. A
    // failed first try is remembered too, and later calls throw again without retrying.
    static const bool opened = GetPakInterface()->AddPakFile("xml.pak") && GetPakInterface()->AddPakFile("main.pak");
    if (!opened)
        throw std::runtime_error("the data set is not built in " + game_folder());
}

void install_game_skins() {
    // Start-up's order: properties, then the skins over the manifest. The properties are
    // loaded without remembering their files, so the values the skins add are never written back.
    tarvo::vexlo::language_property_manager()->load("xml/properties_en.xml");
    tarvo::vexlo::common_property_manager()->load("xml/properties.xml");
    tarvo::vexlo::set_skin_file("xml/en/skin_en.xml");
    tarvo::vexlo::set_skin_language("en");
    tarvo::vexlo::set_skin_text_file("xml/en/en.xml");
    tarvo::vexlo::set_resources_file("xml/resource.xml");
    tarvo::vexlo::set_data_folder("data/");
    tarvo::vexlo::set_screen_dimensions({800, 600});
    // Called after the file names, language and screen size are set, so that the skin is made with
    // them.
    tarvo::vexlo::create_skin();
    tarvo::vexlo::set_common_skin_file("xml/common_skin.xml");
    tarvo::vexlo::create_common_skin();
}

// Takes the skins down in the reverse of the order they were created.
void remove_game_skins() {
    tarvo::vexlo::destroy_common_skin();
    tarvo::vexlo::destroy_skin();
}

// The old folder is saved in the initialiser, before the body changes it. `app` and `managers` are
// declared earlier in the class, so both exist when the skins are installed.
GameData::GameData() : previous_folder_(std::filesystem::current_path().string()) {
    // The archives name their files relative to the program's folder, as the game's working folder is.
    std::filesystem::current_path(game_folder());
    open_game_archives();
    app.mSoundManager = std::make_unique<Kavo::DSoundManager>(&kWindow, false);
    install_game_skins();
}

GameData::~GameData() {
    // The members are destroyed after this body, so the skins go while the application and the
    // property managers still exist.
    remove_game_skins();
    std::filesystem::current_path(previous_folder_);
}

bool GameData::exists(const std::string& name) {
    PakFile* file = PakFOpen(name.c_str(), "rb");
    if (file)
        PakFClose(file);
    return file != nullptr;
}

std::string GameData::read(const std::string& name) { return archive_file_bytes(*GetPakInterface(), name); }

// Reads chunks until one comes back with nothing: a file of 10000 bytes arrives as 4096, 4096 and
// 1808. A missing file and an empty one give the same result here; `exists` tells them apart.
std::string archive_file_bytes(PakInterface& pak, const std::string& name) {
    std::string bytes;
    PakFile* file = pak.FOpen(name.c_str(), "rb");
    if (!file)
        return bytes;
    char chunk[4096];
    for (size_t n; (n = pak.FRead(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, n);
    pak.FClose(file);
    return bytes;
}

// The single quotes keep paths with spaces whole in the shell, so a path must not contain a single
// quote itself.
std::string data_build_command(const std::string& sources, const std::string& out) {
    return std::string("'") + DATABUILD_TOOL + "' '" + sources + "' '" + out + "' --pak '" + PAK_TOOL +
           "' --fontbake '" + FONTBAKE_TOOL + "' --audio '" + AUDIOBUILD_TOOL + "' --faces '" + FONT_FACES +
           "' --threads 2";
}

bool write_screenshot(Kavo::MemoryImage& frame, const std::string& name) {
    const std::string folder = VERDEL_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const int width = frame.GetWidth(), height = frame.GetHeight();
    // The opaque alpha is set on a copy, which leaves the caller's frame unchanged for later pixel
    // checks.
    ImageLib::Image copy(width, height, ImageLib::AllocatePixels(width, height));
    const size_t count = size_t(width) * size_t(height);
    std::copy_n(frame.GetBits(), count, copy.GetBits());
    for (size_t i = 0; i < count; ++i)
        copy.GetBits()[i] |= 0xFF000000u; // the screen has no transparency
    return ImageLib::WritePNGImage(folder + "/" + name, copy);
}

Kavo::Rect drawn_bounds(Kavo::MemoryImage& picture) {
    const int width = picture.GetWidth(), height = picture.GetHeight();
    // The edges start inside out, so the first drawn pixel sets all four. Pixels at (3, 5) and (7,
    // 6) give left 3, top 5, width 5 and height 2; with none drawn, `right` stays at -1.
    int left = width, top = height, right = -1, bottom = -1;
    const uint32_t* bits = picture.GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bits[size_t(y) * size_t(width) + size_t(x)] >> 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? Kavo::Rect() : Kavo::Rect(left, top, right - left + 1, bottom - top + 1);
}

// The picture belongs to the cache and stays valid for later calls, so the caller must not delete
// it.
const ImageLib::Image* decoded_picture(const std::string& file, int32_t alpha_only_color) {
    // Keyed by the working folder too: a test in a folder of its own may hold other files by the same name.
    using Key = std::tuple<std::string, std::string, int32_t>;
    static std::map<Key, std::unique_ptr<ImageLib::Image>> pictures;
    const Key key{std::filesystem::current_path().string(), file, alpha_only_color};
    auto found = pictures.find(key);
    if (found == pictures.end())
        found = pictures.emplace(key, ImageLib::GetImage(file, true, alpha_only_color)).first;
    return found->second.get();
}
