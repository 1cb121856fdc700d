#pragma once
// The game's application object, the top layer of the process's one
// application: it names the product, adds the game's XML archive, owns the
// game's cursor manager, screen system and music play list, keeps the pause
// request that focus loss raises, runs the shutdown callbacks of open screens
// in the framework's pre-terminate hook and draws the custom mouse cursor
// over every frame. The game's resource cache ends with it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "vexlo/app/app.h"
#include "vexlo/audio/music_playlist.h"
#include "verdel/model/cursor_backing.h"
#include "verdel/model/cursor_manager.h"
#include "verdel/model/farm_screen_system.h"
#include "verdel/model/user_options.h"

namespace tarvo::verdel {

class App : public vexlo::App, public OptionsTarget {
public:
    App();
    ~App() override;

    // Copies the callbacks and runs the copy in registration order.
    void PreTerminate() override;
    // Raises the pause request; nothing else.
    void LostFocus() override;
    // The custom cursor goes into the frame for its present only: what it covered is put back after.
    void Redraw(const Kavo::Rect* rect) override;
    // The music play list, then the GUI layer's update; a moved or changed custom cursor asks for a
    // present even when nothing was drawn.
    bool UpdateApp() override;
    // The program's own options ("--headless", "--quit-after=N", "--quit-at-menu"), then the framework's.
    void HandleCommandLineOption(const std::string& name, const std::string& value) override;
    // The screen stack is empty and no request is queued.
    bool is_finished() override;
    vexlo::ScreenSystem* screen_system() override { return &screen_system_; }

    FarmScreenSystem& farm_screen_system() { return screen_system_; }
    CursorManager& cursor_manager() { return cursor_manager_; }
    vexlo::MusicPlaylist& music_player() { return music_player_; }
    // The cursor manager's custom cursor follows the player's option.
    void apply_custom_cursor() override;
    // Points of a run that a measurement can end at: the main menu drawn ("--quit-at-menu"), a farm
    // chosen on the map before it loads ("--quit-before-farm"), the chosen farm's first step
    // ("--quit-at-farm").
    enum class Landmark { main_menu, farm_chosen, farm_step };
    // True when the run was asked to end there: the program is then asked to close.
    bool reached(Landmark landmark);

    // Asked at every update to show what the player must hear of their files (file_notices.h);
    // an empty function for none.
    void set_file_notice_teller(std::function<void()> teller) { file_notice_teller_ = std::move(teller); }

    // Shutdown callbacks: ids from 0 on, never reused; removing answers how many went (0 or 1).
    int32_t add_terminate_callback(std::function<void()> callback);
    int32_t remove_terminate_callback(int32_t id);

    // The picture images of finished screen fades, kept for the next fades of their sizes to draw
    // on: a new full-screen image would cost its fresh pages at every push. Taking answers a kept
    // image of the size, or none; the few last kept stay.
    std::unique_ptr<Kavo::MemoryImage> take_spare_screen_image(int width, int height);
    void keep_spare_screen_image(std::unique_ptr<Kavo::MemoryImage> image);

    void set_pause_request(bool pause) { pause_request_ = pause; }
    bool pause_requested() const { return pause_request_; }

    // What applying the options asks of the application.
    void set_music_volume(int32_t percent) override;
    void set_sfx_volume(int32_t percent) override;
    bool is_3d_supported() override;
    void switch_screen_mode(bool windowed, bool accelerated) override;

private:
    CursorManager cursor_manager_;
    CursorBacking cursor_backing_;
    // The custom cursor as last presented.
    Kavo::Rect shown_cursor_area_;
    const CursorManager::CursorData* shown_cursor_ = nullptr;
    FarmScreenSystem screen_system_;
    vexlo::MusicPlaylist music_player_;
    bool pause_request_ = false;
    int32_t next_callback_id_ = 0;
    std::map<int32_t, std::function<void()>> callbacks_;
    std::function<void()> file_notice_teller_;
    // "--quit-after=N": the window is asked to close once N updates have run (0: never).
    int quit_after_updates_ = 0;
    std::optional<Landmark> quit_at_;
    bool quit_requested_ = false;
    std::vector<std::unique_ptr<Kavo::MemoryImage>> spare_screen_images_;

    // As the player closing the window, once; without a window, or while a demo plays, the loop
    // ends at once.
    void request_quit();
};

} // namespace tarvo::verdel
