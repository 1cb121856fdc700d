/*
 * Binds each option to a key of the configuration and hands the stored values to the running
 * program. Setters change the stored value alone; volume, screen and cursor follow when
 * `apply_options` is called.
 */
#include "verdel/model/user_options.h"

#include "vexlo/config/config_value.h"

namespace tarvo::verdel {

namespace {

using vexlo::UserConfigValue;

// The second argument is the default: full screen on, music at 50 and sound at 100 percent.
UserConfigValue<bool> full_screen("options/@full_screen", true);
UserConfigValue<bool> acceleration("options/@acceleration", true);
UserConfigValue<bool> custom_cursor("options/@custom_cursor", true);
UserConfigValue<bool> game_warnings("options/@game_warnings", true);
UserConfigValue<int> music_volume("options/@music_volume", 50);
UserConfigValue<int> sound_volume("options/@sound_volume", 100);
vexlo::ConfigValueReadOnly<bool> cheats("debug/@cheats_enabled", false);

} // namespace

bool option_full_screen() { return full_screen.value(); }
bool option_acceleration() { return acceleration.value(); }
bool option_custom_cursor() { return custom_cursor.value(); }
bool option_game_warnings() { return game_warnings.value(); }
int32_t option_music_volume() { return music_volume.value(); }
int32_t option_sound_volume() { return sound_volume.value(); }

void set_option_full_screen(bool on) { full_screen.set(on); }
void set_option_acceleration(bool on) { acceleration.set(on); }
void set_option_custom_cursor(bool on) { custom_cursor.set(on); }
void set_option_game_warnings(bool on) { game_warnings.set(on); }
// The percentage is passed on as given, without a range check here.
void set_option_music_volume(int32_t percent) { music_volume.set(percent); }
void set_option_sound_volume(int32_t percent) { sound_volume.set(percent); }

bool cheats_enabled() { return cheats.value(); }

void apply_options(OptionsTarget& app) {
    app.set_music_volume(option_music_volume());
    app.set_sfx_volume(option_sound_volume());
    // Without 3D support this is false even when the option is on, and the stored option stays on.
    const bool accelerated = app.is_3d_supported() && option_acceleration();
    // The target asks for windowed, the opposite of the stored option: full screen true is passed
    // as false.
    app.switch_screen_mode(!option_full_screen(), accelerated);
    app.apply_custom_cursor();
}

} // namespace tarvo::verdel
