#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/config/standard_config_values.h"
#include "vexlo/app/static_objects.h"

using namespace tarvo::vexlo;

namespace {

// The user file is read from `user_file_text` (none when empty) and synced, as at start-up.
void start_up_with(const TempDir& dir, const std::string& user_file_text) {
    // Both configurations outlive a test, so sections left by an earlier one are dropped before
    // the load.
    app_config().sections.clear();
    user_config().sections.clear();
    if (!user_file_text.empty())
        write_raw(dir / "config_user.cfg.xml", user_file_text);
    load_start_up_configuration(dir / "config.cfg.xml", dir / "config_user.cfg.xml", dir / "fallback.cfg.xml");
}

} // namespace

TEST(UserConfigValueInt, AFreshUserFileGetsTheDefaultsAtLoad) {
    TempDir dir;
    start_up_with(dir, "");
    StandardConfigValues& values = standard_config_values();
    EXPECT_EQ(values.show_capacity.get(), 1);
    EXPECT_EQ(values.music_volume.get(), 50);
    EXPECT_EQ(values.sound_volume.get(), 100);
    EXPECT_EQ(user_config().find("options/@show_capacity")->text(), "1");
    // The file did not exist before the load, so finding the default in it shows that the sync
    // also reaches the disk.
    EXPECT_NE(read_raw(dir / "config_user.cfg.xml").find("show_capacity=\"1\""), std::string::npos);

    // 0 differs from the default 1, so a read that fell back to the default would show.
    values.show_capacity.set(0);
    EXPECT_EQ(user_config().find("options/@show_capacity")->text(), "0");
    EXPECT_EQ(values.show_capacity.get(), 0);
    user_config().sections.clear();
}

TEST(UserConfigValueInt, AHandEditedNumberThatIsNotOneFailsToRead) {
    TempDir dir;
    start_up_with(dir, "<root><options music_volume=\"abc\"/></root>");
    StandardConfigValues& values = standard_config_values();
    try {
        values.music_volume.get();
        FAIL() << "read a volume of abc";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Cannot convert value to Int");
    }
    // The sync kept the text; the other options got their defaults.
    EXPECT_EQ(user_config().find("options/@music_volume")->text(), "abc");
    EXPECT_EQ(values.sound_volume.get(), 100);
    user_config().sections.clear();
}

TEST(UserConfigValueInt, DeclarationsOfOneKeyShareOneAttribute) {
    Config config;
    UserConfigValue<int> panel(config, "options/@show_capacity", 1);
    UserConfigValue<int> quests(config, "options/@show_capacity", 1);
    // Before the load syncs them, a read gives 0: the default plays no part in reading.
    EXPECT_EQ(panel.get(), 0);
    // The key is missing until this call, which stores the default 1 under it.
    config.sync_values();
    // Each write goes through one object and is read through the other, so a private copy of the
    // number in either would fail here.
    panel.set(0);
    EXPECT_EQ(quests.get(), 0);
    quests.set(1);
    EXPECT_EQ(panel.get(), 1);
    EXPECT_EQ(config.sections.at("options").size(), 1u);
}

TEST(UserConfigValueInt, ReadsAndSyncsByTheKeysText) {
    struct Case {
        const char* text; // null: the key is missing
        int before_sync;  // get; "throws" when `fails`
        bool fails;
        int after_sync;   // value, which stands the default in for a failure
        const char* stored;
    };
    // For "5x", get throws, sync leaves the text alone and value gives 7; for the missing key both
    // reads give 0 until sync stores "7".
    const Case cases[] = {
        {nullptr, 0, false, 7, "7"}, {"0", 0, false, 0, "0"},   {"-12", -12, false, -12, "-12"},
        {"abc", 0, true, 7, "abc"},  {" 5", 0, true, 7, " 5"},   {"", 0, true, 7, ""},
        {"5x", 0, true, 7, "5x"},
    };
    for (const Case& c : cases) {
        // A std::string must not be built from a null pointer, so the missing key gets a label.
        const std::string what = c.text ? c.text : "(missing)";
        Config config;
        if (c.text)
            config.set_value("options/@volume", c.text);
        UserConfigValue<int> volume(config, "options/@volume", 7);
        if (c.fails) {
            try {
                volume.get();
                ADD_FAILURE() << what << " read as a number";
            } catch (const std::domain_error& e) {
                EXPECT_STREQ(e.what(), "Cannot convert value to Int") << what;
            }
        } else {
            EXPECT_EQ(volume.get(), c.before_sync) << what;
            EXPECT_EQ(volume.value(), c.before_sync) << what;
        }
        EXPECT_TRUE(volume.sync()) << what << ": sync answers true whether or not it added the key";
        EXPECT_EQ(config.find("options/@volume")->text(), c.stored) << what;
        EXPECT_EQ(volume.value(), c.after_sync) << what;
    }
}
