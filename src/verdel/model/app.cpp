#include "verdel/model/app.h"

#include <charconv>

#include "kavo/app/dd_interface.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/code_page.h"
#include "platform/window.h"
#include "tarvo/logger.h"
#include "vexlo/audio/sounds.h"
#include "vexlo/app/user_paths.h"
#include "verdel/model/data_archives.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/start_up_files.h"

namespace tarvo::verdel {

App::App() : screen_system_(mWidgetManager.get(), resource_manager(), &cursor_manager_) {
    if (PakInterface* pak = GetPakInterface())
        pak->AddPakFile("xml.pak");
    mCompanyName = "Tarvo";
    mProductName = game_title;
    mProductVersion = "1.71";
    mWindowTitle = platform::cp1251::to_wide(mProductName);
    mRegistryKey = mCompanyName + "\\" + mProductName;
    mVSyncWanted = true;
    mAutoEnable3D = true;
    set_publisher_folder(read_publisher_folder_for_app().c_str());
    vexlo::set_user_path_postfix(mCompanyName + "/" + mProductName + "/" + publisher_folder());
}

App::~App() {
    // The game's resource cache holds images of this application's display and asks this
    // application for new ones: it ends here, while the display still stands, and a later
    // application starts a cache of its own.
    ResourceManager::set_instance(nullptr);
}

void App::PreTerminate() {
    // A callback may add or remove registrations: the copy runs as it was.
    const std::map<int32_t, std::function<void()>> callbacks = callbacks_;
    for (const auto& [id, callback] : callbacks)
        callback();
}

void App::LostFocus() { pause_request_ = true; }

void App::Redraw(const Kavo::Rect* rect) {
    Kavo::DDImage* screen = mDDInterface ? mDDInterface->GetScreenImage() : nullptr;
    if (screen == nullptr) {
        KavoAppBase::Redraw(rect);
        return;
    }
    cursor_manager_.follow_framework_cursor();
    // A frame that changed only in part changes where the cursor was shown and where it is shown now.
    mDDInterface->NoteFrameChangedAlsoIn(shown_cursor_area_);
    shown_cursor_area_ = cursor_manager_.area();
    mDDInterface->NoteFrameChangedAlsoIn(shown_cursor_area_);
    shown_cursor_ = cursor_manager_.current_cursor();
    // Without a cursor to draw the frame is presented as drawn: nothing is written into it, so a
    // screen's frame still stands there for its next draw.
    if (shown_cursor_area_.mWidth <= 0 || shown_cursor_area_.mHeight <= 0) {
        KavoAppBase::Redraw(rect);
        return;
    }
    const std::optional<uint64_t> drawn = screen->SurfaceRevision();
    const bool kept = cursor_backing_.save(*screen, shown_cursor_area_);
    {
        Kavo::Graphics g(screen);
        cursor_manager_.draw(g);
    }
    KavoAppBase::Redraw(rect);
    if (kept) {
        cursor_backing_.restore(*screen);
        // Every cursor drawn since is taken out again.
        const std::optional<uint64_t> restored = screen->SurfaceRevision();
        if (drawn && restored)
            screen->NoteRevisionRestored(*drawn, *restored);
    } else if (mWidgetManager != nullptr)
        mWidgetManager->MarkAllDirty(); // the cursor stays in the frame until drawn over
}

bool App::UpdateApp() {
    music_player_.update();
    const bool result = vexlo::App::UpdateApp();
    if (file_notice_teller_)
        file_notice_teller_();
    if (cursor_manager_.custom_cursor_enabled() &&
        (cursor_manager_.must_follow_framework() || cursor_manager_.area() != shown_cursor_area_ ||
         cursor_manager_.current_cursor() != shown_cursor_))
        mForceRedraw = true;
    if (quit_after_updates_ > 0 && mUpdateCount >= quit_after_updates_)
        request_quit();
    return result;
}

void App::request_quit() {
    if (quit_requested_)
        return;
    quit_requested_ = true;
    // A demo's fast-forward reads no window messages until it ends, so a posted close would let
    // the playback run on far past this point: the close is carried out here instead.
    if (mMainWindow && !mPlayingDemo) {
        mMainWindow->post_message({mMainWindow.get(), platform::WM_CLOSE, 0, 0});
        return;
    }
    mCloseRequested = true;
    Shutdown();
}

bool App::reached(Landmark landmark) {
    if (quit_at_ != landmark)
        return false;
    // Once: the screen may be drawn again before the close is carried out.
    if (!quit_requested_) {
        static constexpr const char* names[] = {"the main menu", "a farm chosen", "a farm's step"};
        default_info_channel.entry() << "Reached " << names[int(landmark)] << ": the program ends as asked"
                                     << std::endl;
    }
    request_quit();
    return true;
}

void App::HandleCommandLineOption(const std::string& name, const std::string& value) {
    if (name == "--headless")
        return; // the program's entry has made the platform headless already
    static const std::map<std::string, Landmark> landmarks = {{"--quit-at-menu", Landmark::main_menu},
                                                              {"--quit-before-farm", Landmark::farm_chosen},
                                                              {"--quit-at-farm", Landmark::farm_step}};
    if (const auto found = landmarks.find(name); found != landmarks.end()) {
        quit_at_ = found->second;
        return;
    }
    if (name == "--quit-after") {
        int updates = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), updates);
        if (error == std::errc() && end == value.data() + value.size() && updates > 0) {
            quit_after_updates_ = updates;
            return;
        }
    }
    vexlo::App::HandleCommandLineOption(name, value);
}

bool App::is_finished() { return screen_system_.is_empty() && screen_system_.has_no_requests(); }

void App::apply_custom_cursor() { cursor_manager_.enable_custom_cursor(option_custom_cursor()); }

int32_t App::add_terminate_callback(std::function<void()> callback) {
    const int32_t id = next_callback_id_++;
    callbacks_[id] = std::move(callback);
    return id;
}

int32_t App::remove_terminate_callback(int32_t id) { return int32_t(callbacks_.erase(id)); }

std::unique_ptr<Kavo::MemoryImage> App::take_spare_screen_image(int width, int height) {
    for (auto it = spare_screen_images_.begin(); it != spare_screen_images_.end(); ++it) {
        if ((*it)->GetWidth() == width && (*it)->GetHeight() == height) {
            std::unique_ptr<Kavo::MemoryImage> image = std::move(*it);
            spare_screen_images_.erase(it);
            return image;
        }
    }
    return nullptr;
}

void App::keep_spare_screen_image(std::unique_ptr<Kavo::MemoryImage> image) {
    // A full-screen picture and the dialogs' few sizes.
    constexpr size_t kept = 4;
    if (spare_screen_images_.size() == kept)
        spare_screen_images_.erase(spare_screen_images_.begin());
    spare_screen_images_.push_back(std::move(image));
}

void App::set_music_volume(int32_t percent) { vexlo::set_music_volume(percent); }

void App::set_sfx_volume(int32_t percent) { vexlo::set_sfx_volume(percent); }

// The capability test's verdict, which a processor-drawn renderer never passes.
bool App::is_3d_supported() { return screen_system_.is_3d_supported(); }

void App::switch_screen_mode(bool windowed, bool accelerated) {
    screen_system_.switch_screen_mode(windowed, accelerated);
}

} // namespace tarvo::verdel
