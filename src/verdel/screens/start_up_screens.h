#pragma once
// The first screens after start-up: the logos, then the loading screen that
// loads the resource group "Common" on a worker thread while a pest pair
// walks across the screen with the percentage, then the main menu. Each
// kind is kept in a file-level holder (see game_screens.h).
#include <cstdint>

#include "vexlo/screens/logo_fader_screen.h"
#include "verdel/screens/loading_progress_screen.h"

namespace tarvo::vexlo {
class ResourceManager;
}

namespace tarvo::verdel {

class GameSession;

class LogoScreen : public vexlo::LogoFaderScreen {
public:
    explicit LogoScreen(GameSession& session);

protected:
    void on_hide() override;
};

class LoadingScreen : public LoadingProgressScreen {
public:
    explicit LoadingScreen(GameSession& session);
    ~LoadingScreen() override;

protected:
    void on_hide() override;
    void on_draw(Kavo::Graphics& g) override;
    // A failed load throws its error text, "Can't load resources" when it has none.
    void check_failure() override;
    void finish() override;

private:
    // Places the trailing pest and the text for the shown progress; the lead pest's x.
    int place_pair();
    void draw_pests(Kavo::Graphics& g, int lead_x);
};

// The worker: loads "Common" one resource at a time, 1 ms apart. 0 when
// done or cancelled, -1 after a failure (text and flag set).
int32_t load_common_resources(LoadingWorkerState& state, vexlo::ResourceManager& resources);

} // namespace tarvo::verdel
