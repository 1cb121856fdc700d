#pragma once
// The built data set as the game sees it: the working folder is the game's
// build folder (where the build put "xml.pak", "main.pak" and the animation
// frame files), both archives are open, and an application with a headless
// sound manager owns the resource manager that the skins use.
#include <memory>
#include <string>

#include "data_set/decoded_pictures.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/rect.h"
#include "vexlo/support/installed_property_managers.h"

class GameData {
public:
    GameData();
    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // Whether the archives hold the file (a name the program would open).
    static bool exists(const std::string& name);
    // The file's bytes from the archives; empty when it is missing.
    static std::string read(const std::string& name);

    DecodedPicturesApp<Kavo::KavoAppBase> app;
    InstalledPropertyManagers managers;

private:
    std::string previous_folder_;
};

// Opens "xml.pak" and "main.pak" of the working folder once per process; throws when they are missing.
void open_game_archives();
// The game's properties (without their files), main and common skins and strings,
// as start-up installs them; the property managers must be installed.
void install_game_skins();
void remove_game_skins();

// The folder of the built data set (beside the game executable).
std::string game_folder();
// The shell command that builds the data sources of `sources` into `out`, as the build does.
std::string data_build_command(const std::string& sources, const std::string& out);

namespace Kavo {
class MemoryImage;
}
// Writes the frame, made opaque as the screen shows it, as `name` (a PNG) into the
// build's screenshot folder; false when it cannot.
bool write_screenshot(Kavo::MemoryImage& frame, const std::string& name);
// The smallest rectangle holding every pixel of the picture that is not fully clear; empty when none is.
Kavo::Rect drawn_bounds(Kavo::MemoryImage& picture);

class PakInterface;
// A file's bytes through one archive layer; empty when it is missing.
std::string archive_file_bytes(PakInterface& pak, const std::string& name);
