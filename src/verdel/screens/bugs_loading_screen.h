#pragma once
// The modal loading screen before a farm day whose waves bring pest kinds
// not yet in the pest animation cache: a worker builds one pest of each kind
// (which fills the cache) while one pest walks across with the percentage.
// Kept in a file-level holder (see game_screens.h).
#include <memory>
#include <set>
#include <string>

#include "verdel/screens/loading_progress_screen.h"

namespace tarvo::verdel {

class Farm;
class ResourceManager;

class BugsLoadingScreen : public LoadingProgressScreen {
public:
    BugsLoadingScreen(GameSession& session, std::set<std::string> kinds);
    ~BugsLoadingScreen() override;

    // Queues the pop and clears the preloading flag.
    void finish() override;

protected:
    void on_hide() override;
    void on_draw(Kavo::Graphics& g) override;
    void on_pest_step() override;

private:
    std::shared_ptr<ResourceManager> resources_;
    std::set<std::string> kinds_;
    Farm* farm_ = nullptr;
};

// The worker: one pest of each kind with its animations loaded; progress is
// the share built. 0 when done or cancelled, -1 (progress 1, failed set) when
// building a pest threw.
int32_t preload_bug_kinds(LoadingWorkerState& state, const std::shared_ptr<ResourceManager>& resources,
                          const std::set<std::string>& kinds, Farm* farm);

} // namespace tarvo::verdel
