/*
 * Turns entries from the location document into a shown picture and blocked rectangles on the
 * farm's way map. load_marks fills marks_, and current_ is an index into it, so the entries must
 * be loaded before an index is applied. update_marks and apply_current both go through apply_mark,
 * which looks up the picture and adds to the way map. Only current_ is saved; the picture pointer
 * is looked up again after loading.
 */
#include "verdel/farm/marks_obstacle_object.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/code_page.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/resources/skin.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/farm/farm.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t stream_version = 0;

// The first two integers of the text; false when it has fewer.
bool read_pair(std::wstring_view text, math::Point2<int>& pair) {
    const std::vector<int> numbers = properties::parse_int_list(to_narrow_string(text));
    if (numbers.size() < 2)
        return false;
    // Numbers past the second are ignored: 10, 20 and 30 give (10, 20).
    pair = {numbers[0], numbers[1]};
    return true;
}

} // namespace

// The vertical middle of the picture: a top at 300 and a height of 80 give 340.
int MarksObstacleObject::draw_priority() const { return image_ ? position().y() + image_->GetHeight() / 2 : 0; }

void MarksObstacleObject::draw(Kavo::Graphics& g) {
    if (!marks_.empty() && image_ && current_ > 0)
        g.DrawImage(image_, position().x(), position().y());
}

void MarksObstacleObject::write(io::OStream& out) const {
    out.write_int32(stream_version);
    out.write_int32(current_);
}

void MarksObstacleObject::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_int32(current_);
}

// Rectangles already added to the way map stay there; only this object's own state is reset.
void MarksObstacleObject::clear_marks() {
    current_ = 0;
    marks_.clear();
    image_ = nullptr;
}

void MarksObstacleObject::add_mark(const std::string& mark, const math::Point2<int>& position,
                                   const math::Point2<int>& dimensions, const std::string& image) {
    marks_.push_back({mark, position, dimensions, image});
}

void MarksObstacleObject::load_marks() {
    marks_.clear();
    if (!farm_)
        return;
    const auto node = vexlo::xml::find_node(location_xml(farm_->location()), "farm/marks_obstacle");
    if (!node)
        return;
    for (const auto& entry : node->children) {
        const auto* mark = entry->attribute("mark");
        const auto* position = entry->attribute("position");
        const auto* dimensions = entry->attribute("dimensions");
        const auto* image = entry->attribute("image");
        math::Point2<int> at;
        math::Point2<int> size;
        if (!mark || !position || !dimensions || !image || !read_pair(position->value(), at) ||
            !read_pair(dimensions->value(), size))
            continue;
        add_mark(to_narrow_string(mark->value()), at, size, to_narrow_string(image->value()));
    }
}

void MarksObstacleObject::apply_mark(int i) {
    // Stored before the check, so an index out of range stays in current_; position() therefore
    // checks the bounds again.
    current_ = i;
    if (i <= 0 || size_t(i) >= marks_.size()) {
        image_ = nullptr;
        return;
    }
    const MarkEntry& entry = marks_[size_t(i)];
    vexlo::Skin* skin = vexlo::skin();
    image_ = skin ? skin->file_image(entry.image).get() : nullptr;
    // The rectangle is blocked even when no picture was found.
    if (farm_)
        farm_->way_map().add_rect(entry.position, {entry.dimensions.x(), entry.dimensions.y()});
}

void MarksObstacleObject::apply_current() {
    if (!marks_.empty())
        apply_mark(current_);
    on_current_applied();
}

void MarksObstacleObject::update_marks(float dt) {
    const Game* game = farm_ ? farm_->game() : nullptr;
    // With marks 1 and 3 held, both rectangles are added and current_ ends at 3, because each
    // apply_mark overwrites the picture and index of the one before.
    for (size_t i = 0; game && i < marks_.size(); ++i) {
        if (game->has_mark(marks_[i].mark))
            apply_mark(int(i));
    }
    on_marks_updated(dt);
}

const math::Point2<int>& MarksObstacleObject::position() const {
    static const math::Point2<int> none;
    return current_ > 0 && size_t(current_) < marks_.size() ? marks_[size_t(current_)].position : none;
}

void read_marks_obstacle(io::IStream& in, MarksObstacleObject& object) {
    // The order matters: read sets the index, and load_marks must refill the list before
    // apply_mark can use it. apply_current then applies the index once more and runs the subclass
    // hook.
    object.clear_marks();
    object.read(in);
    const int saved = object.current();
    object.load_marks();
    object.apply_mark(saved);
    object.apply_current();
}

} // namespace tarvo::verdel
