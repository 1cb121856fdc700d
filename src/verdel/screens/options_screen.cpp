/*
 * Shows the stored options in two sliders and four check boxes and writes them back. The
 * constructor fills the widgets first and attaches the change handlers last. Moving a slider
 * changes the audible volume at once and plays a sample, but the option itself is stored only by
 * save_and_apply. That method runs when OK is clicked or one of three boxes changes, and it stores
 * all six values whichever widget set it off.
 */
#include "vexlo/gui/control_impl.h"
#include "verdel/screens/options_screen.h"
#include "vexlo/gui/control_impl.h"

#include "vexlo/gui/control_impl.h"
#include "platform/cursor.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/audio/music.h"
#include "vexlo/resources/skin.h"
#include "vexlo/audio/sounds.h"
#include "verdel/model/app.h"
#include "verdel/model/game_session.h"
#include "verdel/model/user_options.h"
#include "verdel/screens/game_screens.h"
#include "verdel/screens/screen_layout.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string options_screen_path = "root/options";
const std::string options_button_style = "root/button_styles/normal";
// Looked up in the skin as a key; without a skin the string itself serves as the path.
const std::string sample_path = "root/sounds/slider";

// The keys of the seven texts, in the order of the text spots.
constexpr const char* text_keys[] = {"title", "music", "sound", "fullscreen", "acc_3d", "custom_cursor", "game_warnings"};

} // namespace

// The entries of `texts_` and `box_properties_` are matched by index with the key and box arrays,
// so a new entry has to go at the same place in both lists.
OptionsScreen::OptionsScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), options_screen_path),
      session_(session),
      music_slider_(*control().impl(), options_screen_path + "/music_volume"),
      sound_slider_(*control().impl(), options_screen_path + "/sound_volume"),
      full_screen_box_(control(), options_screen_path + "/fullscreen"),
      acceleration_box_(control(), options_screen_path + "/acceleration"),
      custom_cursor_box_(control(), options_screen_path + "/custom_cursor"),
      game_warnings_box_(control(), options_screen_path + "/game_warnings"),
      ok_button_({control(), options_screen_path + "/ok", options_button_style, nullptr}),
      credits_button_({control(), options_screen_path + "/credits", options_button_style, nullptr}),
      texts_{TextSpotProp(control(), options_screen_path + "/title", "common"),
             TextSpotProp(control(), options_screen_path + "/music_volume_text", "common"),
             TextSpotProp(control(), options_screen_path + "/sound_volume_text", "common"),
             TextSpotProp(control(), options_screen_path + "/fullscreen_text", "common"),
             TextSpotProp(control(), options_screen_path + "/acc_3d_text", "common"),
             TextSpotProp(control(), options_screen_path + "/custom_cursor_text", "common"),
             TextSpotProp(control(), options_screen_path + "/game_warnings_text", "common")},
      fader_(*this, *session.app(), 0.25f),
      box_properties_{vexlo::VexloPropertyHolder(options_screen_path + "/check_fullscreen", false),
                      vexlo::VexloPropertyHolder(options_screen_path + "/check_3d", false),
                      vexlo::VexloPropertyHolder(options_screen_path + "/check_custom_cursor", false),
                      vexlo::VexloPropertyHolder(options_screen_path + "/check_game_warnings", false)},
      properties_(options_screen_path, false) {
    // Index 3, for example, puts the text "root/options/@fullscreen" into the spot built from
    // "/fullscreen_text". The key array needs at least as many entries as there are spots.
    for (size_t i = 0; i < texts_.size(); ++i)
        texts_[i].spot().set_text(skin_text(options_screen_path + "/@" + text_keys[i]));
    ok_button_.set_label(skin_text("root/button/ok/@label"));
    credits_button_.set_label(skin_text("root/button/credits/@label"));
    ok_button_.set_on_click([this] { accept(); });
    // Opening the credits stores nothing; changes not yet saved stay in the widgets.
    credits_button_.set_on_click([this] { show_credits_screen(session_); });

    bind_screen_dimensions(*this, properties_);
    place_widget(properties_, music_slider_, "music_slider_x", "music_slider_y", "music_slider_width",
                 "music_slider_height");
    place_widget(properties_, sound_slider_, "sound_slider_x", "sound_slider_y", "sound_slider_width",
                 "sound_slider_height");
    vexlo::ImageCheckButton* boxes[] = {&full_screen_box_, &acceleration_box_, &custom_cursor_box_,
                                        &game_warnings_box_};
    // Paired by position: the second holder, "/check_3d", places the acceleration box.
    for (size_t i = 0; i < box_properties_.size(); ++i)
        bind_placement(box_properties_[i], *boxes[i]);

    // A mode changed outside this screen shows as it is.
    set_option_full_screen(!session.app()->mWindowed);
    music_slider_.set_value_percent(option_music_volume());
    sound_slider_.set_value_percent(option_sound_volume());
    full_screen_box_.set_checked(option_full_screen());
    acceleration_box_.set_checked(option_acceleration());
    custom_cursor_box_.set_checked(option_custom_cursor());
    game_warnings_box_.set_checked(option_game_warnings());

    // Only now: building the screen changes nothing.
    for (vexlo::ImageCheckButton* box : {&full_screen_box_, &acceleration_box_, &custom_cursor_box_})
        box->set_on_check([this](bool) { save_and_apply(); });
    // Only the volume handlers are attached here, so dragging a slider does not store and apply
    // all options at every change.
    music_slider_.set_on_change([this](int percent) { on_music_volume(percent); });
    sound_slider_.set_on_change([this](int percent) { on_sound_volume(percent); });
}

OptionsScreen::~OptionsScreen() = default;

// The volume is set first, so the sample is heard at the new level. 0 means no sample has been
// started yet. During a drag from 40 to 60 the first change starts the sample, and changes that
// arrive while it still sounds only adjust the volume.
void OptionsScreen::on_sound_volume(int percent) {
    vexlo::set_sfx_volume(percent);
    if (sample_sound_ != 0 && vexlo::is_sound_playing(sample_sound_))
        return;
    vexlo::Skin* skin = vexlo::skin();
    sample_sound_ = vexlo::play_sound(skin ? skin->file_path(sample_path) : sample_path);
}

void OptionsScreen::on_music_volume(int percent) {
    vexlo::set_music_volume(percent);
    vexlo::MusicPlaylist& menu_music = session_.app()->music_player();
    // Menu music that is audible already lets the player hear the new volume, so the sample is
    // needed only when it is stopped or paused.
    if (menu_music.is_playing() && !menu_music.is_paused())
        return;
    // The sample is loaded at its first use and its handle kept. While the handle is -1, each
    // change that gets this far tries the load again.
    if (sample_music_ == -1) {
        vexlo::Skin* skin = vexlo::skin();
        // Unlike the sound call above, this one adds the extension: without a skin the path is
        // "root/sounds/slider.ogg".
        sample_music_ = vexlo::load_music((skin ? skin->file_path(sample_path) : sample_path) + ".ogg");
    }
    // Nothing is played without a loaded sample, and a sample still playing is not started again.
    if (sample_music_ != -1 && !vexlo::is_music_playing(sample_music_))
        vexlo::play_music(sample_music_, 0, false);
}

// All six options are stored before the single apply_options call.
void OptionsScreen::save_and_apply() {
    set_option_music_volume(music_slider_.value_percent());
    set_option_sound_volume(sound_slider_.value_percent());
    set_option_full_screen(full_screen_box_.is_checked());
    set_option_acceleration(acceleration_box_.is_checked());
    set_option_custom_cursor(custom_cursor_box_.is_checked());
    // This box has no change handler, so its state is stored here with the others, at the latest
    // on OK.
    set_option_game_warnings(game_warnings_box_.is_checked());
    apply_options(*session_.app());
}

void OptionsScreen::accept() {
    save_and_apply();
    // What follows the pop uses only local variables, no member of the screen.
    screen_system().pop_screen();
    int x = 0;
    int y = 0;
    // The cursor is put back exactly where it was read; if the position cannot be read, it is left
    // alone rather than sent to 0, 0.
    if (platform::global_cursor_position(x, y))
        platform::set_global_cursor_position(x, y);
}

void OptionsScreen::on_draw(Kavo::Graphics& g) {
    for (TextSpotProp& text : texts_)
        text.spot().draw(&g);
}

} // namespace tarvo::verdel
