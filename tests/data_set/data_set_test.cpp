// The built data set: everything that the skins, the manifest, the properties
// and the configuration name is in the archives and loads through the
// framework, and two builds give the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "data_set/game_data.h"
#include "kavo/common.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/font.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/sound/bass_music_interface.h"
#include "kavo/sound/sound_manager.h"
#include "support/temp_dir.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "tarvo/properties/property_manager.h"
#include "vexlo/resources/animation_data.h"
#include "vexlo/config/config.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/skin.h"
#include "vexlo/config/standard_config_values.h"
#include "verdel/model/cursor_manager.h"

namespace fs = std::filesystem;
using tarvo::vexlo::Skin;

namespace {

// These names are appended to an element's path to form the id of its picture, so a button at path
// p needs the images p/normal, p/active, p/selected and p/disabled.
const char* const kStates[] = {"normal", "active", "selected", "disabled"};
// These words replace "%state%" in a sound pattern, so one pattern stands for four sounds.
const char* const kSoundStates[] = {"activated", "deactivated", "selected", "deselected"};

// The element paths of the skin's keys that end in "/@" + attribute, with the values.
std::map<std::string, std::string> attributes_named(const Skin& skin, const std::string& attribute) {
    // For "path", the key "root/logo/developer_large/@path" yields the entry
    // "root/logo/developer_large". The size test drops a key that is nothing but the suffix, which
    // would leave an empty element path.
    std::map<std::string, std::string> found;
    const std::string suffix = "/@" + attribute;
    for (const auto& [key, value] : skin.values())
        if (key.size() > suffix.size() && key.ends_with(suffix))
            found[key.substr(0, key.size() - suffix.size())] = Kavo::WStringToString(value);
    return found;
}

// Each pass searches from the start again until no "%state%" (7 characters) is left, so a pattern
// may hold it several times or not at all. The state itself must not contain "%state%", or the
// loop would not end.
std::string replace_state(std::string pattern, const std::string& state) {
    for (size_t at; (at = pattern.find("%state%")) != std::string::npos;)
        pattern.replace(at, 7, state);
    return pattern;
}

// A sound loads through the sound manager by its stem, as the game plays it.
bool sound_loads(Kavo::KavoAppBase& app, std::string stem) {
    // The stem is taken by value, so turning "a/b" into "a\b" here leaves the caller's string as
    // it was. A negative result from the load counts as failure.
    for (char& c : stem)
        if (c == '/')
            c = '\\';
    return app.mSoundManager->LoadSound(stem) >= 0;
}

// Gives an empty string when the set or the property is missing as well as when the value is
// empty, so a caller that checks for a non-empty result covers all three cases.
std::string property_value(tarvo::properties::PropertyManager* manager, const std::string& path,
                           const std::string& name) {
    const tarvo::properties::Properties* set = manager->find_properties(path);
    const tarvo::properties::Property* property = set ? set->own_property(name) : nullptr;
    return property ? property->value() : "";
}

std::string disk_bytes(const std::string& path) {
    // Binary mode keeps line-end translation out of the comparison. A file that cannot be opened
    // gives an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class DataSetTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // GameData and has to load the resource groups it needs itself.
    GameData data;
    Kavo::ResourceManager& resources() { return *data.app.mResourceManager; }
};

} // namespace

TEST_F(DataSetTest, KeyMapsAndConfigurationFilesHoldEveryKeyStartUpReads) {
    tarvo::vexlo::Config language, publisher;
    ASSERT_TRUE(language.load("xml/language_id.xml"));
    // An ASSERT leaves the test at once, which keeps the next line from dereferencing a null
    // pointer. EXPECT is used where the test can carry on.
    ASSERT_NE(language.find("language/@lang"), nullptr);
    EXPECT_EQ(language.find("language/@lang")->text(), "en");
    ASSERT_TRUE(publisher.load("xml/publisher.xml"));
    ASSERT_NE(publisher.find("path/@folder"), nullptr);
    EXPECT_FALSE(publisher.find("path/@folder")->text().empty());

    // Every registered value finds its key, so start-up adds no default and writes nothing back.
    tarvo::vexlo::Config app, user;
    ASSERT_TRUE(app.load("config/config.cfg.xml"));
    ASSERT_TRUE(user.load("config/config_user.cfg.xml"));
    tarvo::vexlo::StandardConfigValues values(app, user);
    EXPECT_FALSE(app.sync_values()) << "the application file lacks a key";
    // The user keys are checked one by one, so a failure names each key that is lacking.
    for (const tarvo::vexlo::BasicConfigValue* value : user.values)
        EXPECT_TRUE(user.has_value(value->key())) << "the fallback user file lacks " << value->key();
    EXPECT_FLOAT_EQ(app.get<float>("app/@dt"), 0.032f);
    EXPECT_TRUE(app.get<bool>("debug/@show_load_progress"));
}

TEST_F(DataSetTest, EveryManifestGroupLoadsItsImagesFontsAndSounds) {
    ASSERT_FALSE(resources().HadError()) << resources().GetErrorText();
    // The names are copied out first, so the loading loop below does not walk the manager's own
    // map while groups are being loaded.
    std::set<std::string> groups;
    for (const auto& [group, list] : resources().GetResGroups())
        groups.insert(group);
    for (const char* needed : {"Common", "Loading", "credits", "root/main_menu", "root/gallery"})
        EXPECT_TRUE(groups.count(needed)) << "no group " << needed;
    // "Common" first: the other groups' fonts refer to its fonts.
    ASSERT_TRUE(resources().LoadResources("Common")) << resources().GetErrorText();
    // The set still holds "Common", so this loop also requires that loading a group a second time
    // succeeds.
    for (const std::string& group : groups)
        EXPECT_TRUE(resources().LoadResources(group)) << group << ": " << resources().GetErrorText();

    // Runs after all groups are loaded, and walks the images themselves so that a failure names
    // the single id and not just its group.
    for (const auto& [id, record] : resources().GetImageMap()) {
        Kavo::DDImage* image = resources().GetImage(id).GetDDImage();
        ASSERT_NE(image, nullptr) << id;
        EXPECT_GT(image->GetWidth(), 0) << id;
    }
    for (const auto& [id, record] : resources().GetFontMap()) {
        Kavo::Font* font = resources().GetFont(id);
        ASSERT_NE(font, nullptr) << id;
        // A symbol font draws only its pictures' characters.
        EXPECT_GT(font->StringWidth(id == "font_symbols" ? L"qw" : L"Farm"), 0) << id;
    }
    // The cast relies on the sound map holding only SoundRes records. A negative mSoundId means
    // that the sound did not load.
    for (const auto& [id, record] : resources().GetSoundMap())
        EXPECT_GE(static_cast<const Kavo::ResourceManager::SoundRes&>(*record).mSoundId, 0) << id;
}

TEST_F(DataSetTest, AnimationStripsHaveTheirFrameFilesOnDisk) {
    int strips = 0;
    for (const auto& [id, record] : resources().GetImageMap()) {
        const auto& image = static_cast<const Kavo::ResourceManager::ImageRes&>(*record);
        // An image of one row and one column is a plain picture and has no frame file.
        if (image.mRows * image.mCols <= 1)
            continue;
        ++strips;
        tarvo::vexlo::AnimationOptimizedData frames;
        const std::string file = tarvo::vexlo::animation_frame_file_name(image.mPath + ".png");
        ASSERT_TRUE(frames.load(file)) << id << ": no " << file;
        // The last row may be partly filled but must hold at least one frame. A strip of 3 rows
        // and 4 columns therefore needs at least (3 - 1) * 4 + 1 = 9 frames.
        EXPECT_GE(frames.frame_count(), (image.mRows - 1) * image.mCols + 1) << id;
        // This test loads no group, so each strip is loaded on its own before its size is read.
        ASSERT_TRUE(resources().LoadImage(id).GetDDImage()) << id;
        Kavo::DDImage* picture = resources().GetImage(id).GetDDImage();
        for (int i = 0; i < frames.frame_count(); ++i) {
            const auto& f = frames.frame(i);
            // Frame corners are measured against the whole strip. Equality is allowed, since a
            // frame may end exactly at the picture's edge.
            EXPECT_LE(f.source_max.x(), picture->GetWidth()) << id << " frame " << i;
            EXPECT_LE(f.source_max.y(), picture->GetHeight()) << id << " frame " << i;
        }
    }
    // Without this the test would pass with no strips at all, because the loop would skip every
    // image.
    EXPECT_GE(strips, 2);
}

TEST_F(DataSetTest, SkinsNameOnlyPicturesParticlesSoundsAndTextsThatExist) {
    Skin& main = *tarvo::vexlo::skin();
    Skin& common = *tarvo::vexlo::common_skin();
    // The loops below run over the skins' values and would check nothing if a skin were empty.
    ASSERT_FALSE(main.values().empty());
    ASSERT_FALSE(common.values().empty());
    EXPECT_EQ(main.text("root/app/@title"), L"Verdel");

    for (Skin* skin : {&main, &common}) {
        for (const auto& [path, file] : attributes_named(*skin, "path")) {
            // The logo screen loads its logos by the path as written; other paths lie below the data folder.
            const std::string name = path.starts_with("root/logo/") ? file : skin->file_path(path);
            // The skin's sounds are paths too.
            if (path.starts_with("root/sounds/")) {
                EXPECT_TRUE(sound_loads(data.app, name)) << path << " names " << name;
                continue;
            }
            // The caller owns the returned image, so the unique_ptr frees it after each check.
            std::unique_ptr<Kavo::DDImage> image(data.app.GetImage(name, true));
            EXPECT_NE(image, nullptr) << path << " names " << name;
        }
        for (const auto& [path, file] : attributes_named(*skin, "psi")) {
            // Two checks on one element: the description read through the skin must emit
            // something, and the file it names must be exactly 128 bytes long.
            EXPECT_GT(skin->particle_description(path).emission, 0) << path << " names " << file;
            EXPECT_EQ(GameData::read("data/" + file).size(), 128u) << file;
        }
    }
    // A skin element with a sound is a button: four sounds, four pictures and, unless it
    // is a check box, a label.
    for (const auto& [path, pattern] : attributes_named(main, "sound")) {
        for (const char* state : kSoundStates)
            EXPECT_TRUE(sound_loads(data.app, replace_state(pattern, state))) << path << " " << state;
        for (const char* state : kStates)
            EXPECT_TRUE(resources().GetImageMap().count(path + "/" + state)) << path << " has no " << state;
        // The "checked-normal" picture is what tells a check box from an ordinary button here, so
        // only elements without it must have a label.
        if (!resources().GetImageMap().count(path + "/checked-normal")) {
            EXPECT_TRUE(main.text_exist(path + "/@label")) << path << " has no label";
        }
    }
    // A screen of the skin (an element the window's size) loads a group named after it.
    for (const auto& [path, size] : attributes_named(main, "dimensions"))
        if (size == "800, 600") {
            // The size is compared as text, so only an element written exactly as "800, 600" is
            // taken for a screen.
            EXPECT_TRUE(resources().GetResGroups().count(path)) << "no group for the screen " << path;
        }
}

TEST_F(DataSetTest, TheLoadingAndCreditsScreensFindTheirGroupsAndTexts) {
    const auto group_of = [&](const std::string& id, const Kavo::ResourceManager::ResMap& map) {
        const auto it = map.find(id);
        return it == map.end() ? std::string("<none>") : it->second->mResGroup;
    };
    EXPECT_EQ(group_of("root/loading/progress", resources().GetImageMap()), "Loading");
    EXPECT_EQ(group_of("root/loading/font", resources().GetFontMap()), "Loading");
    EXPECT_EQ(group_of("root/credits/font", resources().GetFontMap()), "credits");
    EXPECT_NE(tarvo::vexlo::skin()->text("root/loading/@text").find(L"%percent%"), std::wstring::npos);

    // The credit lines run from t0 to the "%end%" line, without gaps.
    Skin& main = *tarvo::vexlo::skin();
    // The loop stops at the first missing line or at "%end%", and the check after it tells which.
    // With t0 to t2 as credits and t3 as "%end%", line ends at 3 and both checks pass; if t2 were
    // missing, it would stop at 2 and fail.
    int line = 0;
    while (main.text_exist("root/credits/@t" + std::to_string(line)) &&
           main.text("root/credits/@t" + std::to_string(line)) != L"%end%")
        ++line;
    EXPECT_GT(line, 2);
    EXPECT_EQ(main.text("root/credits/@t" + std::to_string(line)), L"%end%");
    EXPECT_TRUE(main.text_exist("root/credits/@back"));
    EXPECT_TRUE(main.value_exist("root/logo/developer_large/@path"));
}

TEST_F(DataSetTest, ButtonStylesAndCursorsOfThePropertiesExist) {
    // The styles name fonts by id, so the group is loaded before any of them is looked up.
    ASSERT_TRUE(resources().LoadResources("Common")) << resources().GetErrorText();
    tarvo::properties::PropertyManager* language = tarvo::vexlo::language_property_manager();
    int styles = 0;
    for (const char* style : {"root/button_styles/normal", "root/button_styles/big", "root/button_styles/text"}) {
        ++styles;
        for (const char* font : {"normal_font", "active_font", "disabled_font"}) {
            const std::string id = property_value(language, style, font);
            EXPECT_NE(resources().GetFont(id), nullptr) << style << " " << font << " names '" << id << "'";
        }
        // The value is a pattern like those in the skin, with "%state%" standing for the four
        // sound states.
        const std::string sounds = property_value(language, style, "sound_path");
        for (const char* state : kSoundStates)
            EXPECT_TRUE(sound_loads(data.app, replace_state(sounds, state))) << style << " " << state;
    }
    EXPECT_EQ(styles, 3);

    tarvo::properties::PropertyManager* shared = tarvo::vexlo::common_property_manager();
    // Kinds are counted from 1 until the first empty name, so the kinds must be numbered without a
    // gap for all of them to be reached.
    for (int kind = 1; !tarvo::verdel::cursor_kind_name(kind).empty(); ++kind) {
        const std::string name = tarvo::verdel::cursor_kind_name(kind);
        std::unique_ptr<Kavo::DDImage> cursor(data.app.GetImage("data/cursors/" + name, true));
        ASSERT_NE(cursor, nullptr) << name;
        EXPECT_EQ(cursor->GetWidth(), 32) << name;
        // Fails for a missing property set, a missing offset and an empty offset alike.
        EXPECT_FALSE(property_value(shared, "root/cursors/" + name, "offset").empty()) << name << "'s hot spot";
    }
    std::unique_ptr<Kavo::DDImage> icon(data.app.GetImage("data/images/icon/icon", true));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), 64);
}

TEST_F(DataSetTest, BothPlayListsHoldTwoTracksThatPlayOnBothRoadsOfTheMusicBackend) {
    Kavo::BassMusicInterface music{nullptr};
    std::set<std::string> kinds;
    // The number runs on across both lists, so no two tracks are loaded under the same id.
    int id = 1;
    for (const char* list : {"data/music/menu_list.txt", "data/music/game_list.txt"}) {
        std::istringstream lines(GameData::read(list));
        int tracks = 0;
        // Each line is used as a track name just as it stands, so a blank line would count as a
        // track too.
        for (std::string track; std::getline(lines, track); ++tracks) {
            EXPECT_TRUE(music.LoadMusic(id++, track)) << list << ": " << track;
            // Keeps the extension with its dot, such as ".ogg". Every track name needs a dot:
            // without one rfind gives npos and substr throws.
            kinds.insert(track.substr(track.rfind('.')));
        }
        EXPECT_GE(tracks, 2) << list;
    }
    EXPECT_TRUE(kinds.count(".ogg") && kinds.count(".mod")) << "both decoded songs and a tracker module";
}

// A plain TEST, since it compares files on disk and needs no running game. It builds the data once
// more into a temporary folder and sets the result against the game folder.
TEST(DataSetBuild, TwoBuildsGiveTheSameBytes) {
    TempDir again;
    const std::string command = data_build_command(DATA_SOURCES, again.path());
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> files = {"xml.pak", "main.pak"};
    // Only the two archives are known by name. The loose files are found by walking the new build
    // and stored relative to its root, so the same name can be opened in both folders.
    for (const auto& entry : fs::recursive_directory_iterator(again / "data"))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), again.path()).string());
    EXPECT_GT(files.size(), 2u) << "no animation frame files";
    for (const std::string& file : files) {
        const std::string first = disk_bytes(game_folder() + "/" + file);
        // Two unreadable files would both read as empty and compare equal, so the first must have
        // content.
        EXPECT_FALSE(first.empty()) << file;
        // Compared inside EXPECT_TRUE, so a difference prints the file's name and not the binary
        // content of both files.
        EXPECT_TRUE(first == disk_bytes(again / file)) << file << " differs between two builds";
    }
}
