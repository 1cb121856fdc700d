/*
 * Checks the grouping of digits and the path functions against literal results. The folder rules
 * are compared as plain strings, while the copy from the older place runs on real files in a
 * temporary folder. The last test leans on process-wide state: the skin language has to be set
 * before the first path is asked for, because that answer is kept.
 */
#include "verdel/model/game_paths.h"
#include "verdel/model/format_thousands.h"

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "tarvo/file_system.h"
#include "vexlo/resources/skin.h"

#include <gtest/gtest.h>

using namespace tarvo::verdel;

// A negative value comes back as plain digits. Of a separator with several characters the first is
// used, so ".," turns 1234 into 1.234.
TEST(FormatThousands, GroupsPositiveValuesOnly) {
    struct Case {
        int32_t value;
        std::wstring separator;
        std::wstring expected;
    } cases[] = {
        {1234567, L",", L"1,234,567"},       {1000, L",", L"1,000"},  {999, L",", L"999"},
        {-1234567, L",", L"-1234567"},       {0, L",", L"0"},         {12, L"", L"12"},
        {1000000, L" ", L"1 000 000"},       {1234, L".,", L"1.234"}, {100000, L",", L"100,000"},
        {INT32_MAX, L",", L"2,147,483,647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_thousands(c.value, c.separator), c.expected) << c.value;
}

TEST(GamePaths, ProfilesFolderWithAndWithoutPublisher) {
    const std::string app_data = "/home/u/.local/share/\\Tarvo\\Verdel\\";
    EXPECT_EQ(make_profiles_dir(app_data, "p"), app_data + "p/profiles");
    // An empty publisher still leaves its slash, so this folder differs from the older one below,
    // which has none.
    EXPECT_EQ(make_profiles_dir(app_data, ""), app_data + "/profiles");
    EXPECT_EQ(make_old_profiles_dir(app_data), app_data + "profiles");
}

TEST(GamePaths, OlderPlaceCopyIsMadeOnceAndNeverOverwrites) {
    TempDir dir;
    const std::string old_path = dir / "profiles/users.id";
    const std::string new_path = dir / "pub/profiles/users.id";
    std::filesystem::create_directories(dir / "profiles");
    write_raw(old_path, "old");

    // The new path is returned whether or not a copy was made. Its folder "pub/profiles" does not
    // exist yet, so the call has to create it before copying.
    EXPECT_EQ(with_older_place_copy(new_path, old_path), new_path);
    EXPECT_EQ(read_raw(new_path), "old");
    EXPECT_TRUE(tarvo::file_exists(old_path));

    // Once the new copy exists (and changed), the older one is ignored.
    write_raw(new_path, "new");
    with_older_place_copy(new_path, old_path);
    EXPECT_EQ(read_raw(new_path), "new");

    // No file at either place: nothing is made.
    const std::string none = dir / "pub/profiles/none.hs";
    EXPECT_EQ(with_older_place_copy(none, dir / "profiles/none.hs"), none);
    EXPECT_FALSE(tarvo::file_exists(none));
}

TEST(GamePaths, DataPathsUseTheSkinLanguage) {
    tarvo::vexlo::set_skin_language("en");
    EXPECT_EQ(data_dir(), "xml");
    // The language is used twice, as a folder and as a suffix of the file name. The documents
    // under locations carry no language.
    EXPECT_EQ(skin_file_path(), "xml/en/skin_en.xml");
    EXPECT_EQ(default_scores_path(), "xml/en/default_scores_en.xml");
    EXPECT_EQ(items_xml_path(), "xml/locations/items.xml");
    EXPECT_EQ(skills_xml_path(), "xml/locations/skills.xml");
    EXPECT_EQ(location_xml_path("farm1"), "xml/locations/farm1.xml");
    EXPECT_EQ(location_quests_xml_path("farm1"), "xml/locations/farm1_quests.xml");
    EXPECT_EQ(saved_games_dir("profiles/ann"), "profiles/ann/saved_games");
    // Cached: a later language change does not move them.
    tarvo::vexlo::set_skin_language("de");
    EXPECT_EQ(skin_file_path(), "xml/en/skin_en.xml");
}
