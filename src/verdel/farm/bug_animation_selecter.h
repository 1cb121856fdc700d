#pragma once
// The direction images of one animation name for every pest kind, loaded
// once per kind and shared by every pest. The three left-facing directions
// are mirrors of the right-facing ones.
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kavo {
class Image;
class MemoryImage;
} // namespace Kavo

namespace tarvo::vexlo {
class AnimationSpot;
class VexloPropertyHolder;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

// How an animation of a kind plays: "play_time", "loop" and "additive" of
// "root/bugs/<kind>/anims/<name>".
struct AnimationSettings {
    float play_time = 1.0f;
    bool loop = true;
    bool additive = false;
};

class BugAnimationSelecter {
public:
    explicit BugAnimationSelecter(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // The 8 direction images of the kind (by direction code), loaded from
    // "data/bugs/<folder>/<name>/" on the first request for the kind; a
    // later folder is not looked at. A missing picture leaves its slots
    // null and is reported once.
    const std::vector<Kavo::Image*>& animations(const std::string& kind, const std::string& folder);
    bool has_kind(const std::string& kind) const { return animations_.count(kind) != 0; }
    // How the animation plays for the kind: read on the kind's first request
    // and kept up to date with its properties, so that every pest of the kind
    // shares one reading.
    const AnimationSettings& settings(const std::string& kind);

private:
    // The holder of the kind's animation properties, made on first use.
    vexlo::VexloPropertyHolder& holder(const std::string& kind);
    void bind_cel_grid(const std::string& kind, std::vector<Kavo::Image*>& images);

    std::string name_;
    std::map<std::string, std::vector<Kavo::Image*>> animations_;
    std::list<std::shared_ptr<Kavo::MemoryImage>> mirrored_;
    std::map<std::string, AnimationSettings> settings_;
    // Last, so that the updaters go before what they write to.
    std::map<std::string, std::shared_ptr<vexlo::VexloPropertyHolder>> holders_;
};

// One playing spot per direction image, with the settings and the play time.
void make_direction_spots(const std::vector<Kavo::Image*>& images, const AnimationSettings& settings, float play_time,
                          std::vector<std::shared_ptr<vexlo::AnimationSpot>>& set);

// A new image that is the left-right mirror of the source, with its cel
// grid: whole cels are mirrored, so the frame columns come out reversed.
std::shared_ptr<Kavo::MemoryImage> make_mirrored_image(Kavo::Image& image);

} // namespace tarvo::verdel
