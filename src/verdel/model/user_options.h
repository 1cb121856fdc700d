#pragma once
// The player's options, kept in the user configuration file, and their
// application to the running program.
#include <cstdint>

namespace tarvo::verdel {

bool option_full_screen();
bool option_acceleration();
bool option_custom_cursor();
bool option_game_warnings();
int32_t option_music_volume(); // percent
int32_t option_sound_volume(); // percent

void set_option_full_screen(bool on);
void set_option_acceleration(bool on);
void set_option_custom_cursor(bool on);
void set_option_game_warnings(bool on);
void set_option_music_volume(int32_t percent);
void set_option_sound_volume(int32_t percent);

// "debug/@cheats_enabled" of the application configuration.
bool cheats_enabled();

// What applying the options asks of the running application.
class OptionsTarget {
public:
    virtual ~OptionsTarget() = default;
    virtual void set_music_volume(int32_t percent) = 0;
    virtual void set_sfx_volume(int32_t percent) = 0;
    virtual bool is_3d_supported() = 0;
    virtual void switch_screen_mode(bool windowed, bool accelerated) = 0;
    // The cursor manager's custom cursor follows option_custom_cursor().
    virtual void apply_custom_cursor() = 0;
};

// Volumes, then the screen mode (3D only where supported), then the cursor.
void apply_options(OptionsTarget& app);

} // namespace tarvo::verdel
