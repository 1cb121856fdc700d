/*
 * Checks that configuration values declared for start-up carry their defaults and sit in a common
 * registry, which a value joins when constructed and leaves when destroyed. The last case writes
 * through a log channel and compares the captured line.
 */
#include "tarvo/vexlo/static_objects.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarvo::vexlo;

TEST(ConfigValue, StartUpValuesAreRegisteredWithTheirDefaults) {
    EXPECT_EQ(config_dt.key(), "app/@dt");
    EXPECT_FLOAT_EQ(config_dt.value(), 0.032f);
    EXPECT_FALSE(config_use_visual_property_holders.value());
    EXPECT_FALSE(config_debug_keys.value());
    EXPECT_EQ(config_mouse_hover_time.value(), -1);
    const auto& values = registered_config_values();
    // The values differ in type, so both are cast to the common base to share one list; the search
    // then compares addresses.
    for (const ConfigValueBase* v : {static_cast<const ConfigValueBase*>(&config_dt),
                                     static_cast<const ConfigValueBase*>(&config_mouse_hover_time)})
        EXPECT_NE(std::find(values.begin(), values.end(), v), values.end());
}

TEST(ConfigValue, UnregistersWhenDestroyed) {
    // Start-up values are already registered, so the test compares against this count instead of
    // zero.
    const size_t before = registered_config_values().size();
    {
        ConfigValueReadOnly<int> local("test/@local", 7);
        EXPECT_EQ(int(local), 7);
        EXPECT_EQ(registered_config_values().size(), before + 1);
        EXPECT_EQ(registered_config_values().back()->key(), "test/@local");
    }
    EXPECT_EQ(registered_config_values().size(), before);
}

// A channel of the GUI layer, built after the core library's, writes to the log.
TEST(ConfigValue, GuiLayerChannelsWrite) {
    tarvo::LogCapture capture;
    path_channel.entry() << "user folder ready" << std::endl;
    EXPECT_EQ(capture.text(), "[VexloWrapper.PathManager] user folder ready\n");
}
