#pragma once
// The shadow of a pest: its kind's skin picture "root/bugs/<kind>/shadow" and
// offset "shadow_offset". Loaded with the pest but never drawn.
#include <memory>
#include <string>

#include "tarvo/math/vector2.h"

namespace Kavo {
class Graphics;
class Image;
} // namespace Kavo

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class Bug;

class Shadow {
public:
    // The picture is null when the skin has no shadow of the kind.
    explicit Shadow(Bug* bug);
    static std::string image_id(const std::string& kind) { return "root/bugs/" + kind + "/shadow"; }
    ~Shadow();

    // Shadows are configured but not shown: draws nothing.
    void draw(Kavo::Graphics& g);
    Kavo::Image* image() const { return image_; }
    const math::Vector2<int>& offset() const { return offset_; }

private:
    Kavo::Image* image_ = nullptr;
    math::Vector2<int> offset_;
    std::shared_ptr<vexlo::VexloPropertyHolder> holder_;
};

} // namespace tarvo::verdel
