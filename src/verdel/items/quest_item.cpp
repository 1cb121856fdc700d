/*
 * Saves, loads, copies and draws an item lying at a point of the field; write and read must keep
 * the same order of fields.
 */
#include "verdel/items/quest_item.h"

#include "kavo/graphics/memory_image.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/image_helpers.h"
#include "verdel/model/point_stream.h"

namespace tarvo::verdel {

namespace {
constexpr int32_t quest_item_version = 0;
}

void QuestItem::write(io::OStream& out) const {
    out.write_int32(quest_item_version);
    InventoryItem::write(out);
    out.write_string(name_);
    write_point(out, position_);
}

void QuestItem::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    InventoryItem::read(in);
    in.read_string(name_);
    read_point(in, position_);
}

std::shared_ptr<InventoryItem> QuestItem::clone() const {
    // The copy takes the name only; its position starts at the default.
    auto item = std::make_shared<QuestItem>();
    item->set_name(name_);
    return item;
}

void QuestItem::draw(Kavo::Graphics& g) {
    // Looked up once, at the first draw. set_name does not reset it, so the name must be set
    // before that.
    if (!picture_)
        picture_ = vexlo::skin()->image("root/quest_items/" + name_);
    draw_centred(g, picture_, position_);
}

} // namespace tarvo::verdel
