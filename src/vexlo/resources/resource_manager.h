#pragma once
// The GUI layer's resource manager: the framework's, with a group loaded one
// resource per call (for a loading screen's worker thread, counting what it
// loaded against the group's total) and a language override: a manifest file
// that the language's data folder holds on disk is loaded from there.
#include <atomic>
#include <cstdint>
#include <string>

#include "kavo/resources/resource_manager.h"

namespace Kavo {
class DDImage;
}

namespace tarvo::vexlo {

class ResourceManager : public Kavo::ResourceManager {
public:
    explicit ResourceManager(Kavo::KavoAppBase* app);

    // Starts stepping through the group: the error cleared, the counters reset
    // and the total taken from the group's resources.
    void start_loading(const std::string& group);
    // Loads at most one resource; false once the group is finished (which then
    // counts as loaded). A failed resource raises "Can't load resources"; the
    // error text names the resource.
    bool load_next();
    // Read by another thread while a worker steps: atomics.
    int32_t loaded_count() const { return loaded_.load(); }
    int32_t total_count() const { return total_.load(); }

    // The language folder's copy of the image, else the image itself; null
    // when neither loads. The caller owns the image.
    Kavo::DDImage* load_localized_image(const std::string& path);

protected:
    bool DoLoadImage(ImageRes* res) override;
    bool DoLoadFont(FontRes* res) override;
    bool DoLoadSound(SoundRes* res) override;

private:
    std::atomic<int32_t> total_{0};
    std::atomic<int32_t> loaded_{0};
};

// Whether a file on disk (not in a pak archive) matches the path; a name
// without an extension matches any extension.
bool any_file_matches(const std::string& path);

} // namespace tarvo::vexlo
