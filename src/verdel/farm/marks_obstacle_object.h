#pragma once
// The picture of the game mark that is set, blocking the field where it stands.
#include <string>
#include <vector>

#include "tarvo/math/point2.h"
#include "verdel/farm/visual_object.h"

namespace Kavo {
class Image;
}

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class Farm;

class MarksObstacleObject : public VisualObject {
public:
    struct MarkEntry {
        std::string mark;
        math::Point2<int> position;
        math::Point2<int> dimensions; // width, height of the blocked rectangle
        std::string image;
    };

    MarksObstacleObject(Farm* farm, std::string name) : farm_(farm), name_(std::move(name)) {}

    int draw_priority() const override;
    void draw(Kavo::Graphics& g) override;
    virtual void write(io::OStream& out) const;
    virtual void read(io::IStream& in);
    // Shows the entry of the mark that is set, moving the way-map block.
    void update_marks();
    int current() const { return current_; }
    const std::vector<MarkEntry>& marks() const { return marks_; }

private:
    Kavo::Image* image_ = nullptr;
    Farm* farm_;
    std::string name_;
    std::vector<MarkEntry> marks_;
    int current_ = 0; // 0: none shown
};

} // namespace tarvo::verdel
