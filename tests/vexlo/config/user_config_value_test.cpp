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
    EXPECT_NE(read_raw(dir / "config_user.cfg.xml").find("show_capacity=\"1\""), std::string::npos);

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
    // Before the load syncs them, a read gives the declared default.
    EXPECT_EQ(panel.get(), 1);
    config.sync_values();
    panel.set(0);
    EXPECT_EQ(quests.get(), 0);
    quests.set(1);
    EXPECT_EQ(panel.get(), 1);
    EXPECT_EQ(config.sections.at("options").size(), 1u);
}
