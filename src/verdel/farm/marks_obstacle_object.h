#pragma once
// The picture of the last game mark set among a location's mark entries,
// blocking the field where the marked entries stand. Entries come from the
// location document's "farm/marks_obstacle"; the shown entry is saved.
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
    // Version 0, the current entry.
    virtual void write(io::OStream& out) const;
    virtual void read(io::IStream& in);

    void clear_marks();
    void add_mark(const std::string& mark, const math::Point2<int>& position, const math::Point2<int>& dimensions,
                  const std::string& image);
    // Replaces the entries by those of the farm's location document; an
    // element lacking an attribute or a number pair is skipped.
    void load_marks();
    // Shows entry i and blocks its rectangle; 0 (or an index out of range) shows nothing.
    void apply_mark(int i);
    void apply_current();
    // Applies every entry whose mark the game holds, in order: each blocks
    // its rectangle and the last one is shown. Nothing is ever taken back.
    void update_marks(float dt);

    Kavo::Image* image() const { return image_; }
    // The current entry's position; asked only while an image is shown.
    const math::Point2<int>& position() const;
    int current() const { return current_; }
    const std::vector<MarkEntry>& marks() const { return marks_; }
    const std::string& name() const { return name_; }
    Farm* farm() const { return farm_; }

protected:
    // Called at the end of update_marks and of apply_current.
    virtual void on_marks_updated(float /*dt*/) {}
    virtual void on_current_applied() {}

private:
    Kavo::Image* image_ = nullptr; // held by the main skin's file-image cache
    Farm* farm_;
    std::string name_;
    std::vector<MarkEntry> marks_;
    int current_ = 0; // 0: none shown
};

// The farm stream's reader: the record, the entries from the location
// document again, then the saved entry shown at once.
void read_marks_obstacle(io::IStream& in, MarksObstacleObject& object);

} // namespace tarvo::verdel
