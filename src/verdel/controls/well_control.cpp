/*
 * Runs the cycle of the farm's pail and moves its water into the game's inventory. step() first
 * counts delay_left_ down and then raises fill_timer_ towards fill_time_; fill() turns that timer
 * into a fraction, from which both the picture and water_amount() follow. A click reaches
 * draw_water() through process_event(), which adds water items, zeroes the timer and starts the
 * delay again. Until build_picture() has run there is no picture, and drawing, moving and taking
 * water do nothing.
 */
#include "verdel/controls/well_control.h"

#include <algorithm>

#include "kavo/graphics/memory_image.h"
#include "platform/crt_random.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/logger.h"
#include "vexlo/resources/skin.h"
#include "vexlo/audio/sounds.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/farm/farm.h"
#include "verdel/items/water.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t record_version = 0;

Logger well_channel("verdel.well", Logger::warning_flag);

} // namespace

WellControl::WellControl(Farm* farm) : farm_(farm) {}

// Both timers start at 0, so the first filling begins with the first step; the delay applies after
// water has been drawn.
WellControl::WellControl(Farm* farm, const std::string& name, int32_t delay, int32_t fill_time,
                         int32_t water_capacity, int32_t pail_height)
    : farm_(farm),
      name_(name),
      delay_(delay),
      fill_time_(fill_time),
      water_capacity_(water_capacity),
      pail_height_(pail_height) {
    build_picture();
}

WellControl::~WellControl() = default;

// Needs name_ and pail_height_ already set, so it runs last in the constructor and in read_well().
// It ends with show_fill() because a well that was read may be partly full.
void WellControl::build_picture() {
    vexlo::Skin& skin = *vexlo::skin();
    const std::string folder = "root/" + name_ + "/";
    Kavo::MemoryImage* pail = skin.image(folder + "pail");
    Kavo::MemoryImage* water = skin.image(folder + "water");
    Kavo::MemoryImage* mask = skin.image(folder + "mask");
    picture_ = std::make_shared<ChangeCapacityObject>(pail, *water, *mask, pail_height_);
    picture_->set_position(position());
    set_input_mask(pail);
    show_fill();
}

float WellControl::fill() const {
    // A well that takes no time to fill is always full.
    return fill_time_ > 0 ? fill_timer_ / float(fill_time_) : 1.0f;
}

void WellControl::show_fill() {
    if (picture_)
        picture_->set_fill(fill());
}

// Adding 0.5 before the cut rounds to the nearest unit: a capacity of 5 with 30 of 60 seconds
// filled gives 2.5, so 3 units.
int WellControl::water_amount() const { return int(float(water_capacity_) * fill() + 0.5f); }

void WellControl::fill_up() {
    fill_timer_ = float(fill_time_);
    delay_left_ = 0;
    show_fill();
}

void WellControl::on_moved() {
    if (picture_)
        picture_->set_position(position());
}

void WellControl::step(float dt) {
    if (picture_)
        picture_->set_position(position());
    // Time past the end of the delay is not carried into the filling: with 0.01 left and a dt of
    // 0.03 the delay ends at -0.02, and filling starts with the next step. The cap at fill_time_
    // keeps fill() from rising above 1.
    if (delay_left_ > 0)
        delay_left_ -= dt;
    else
        fill_timer_ = std::min(fill_timer_ + dt, float(fill_time_));
    show_fill();
}

void WellControl::show_in(vexlo::Control* parent, const std::string& skin_entry) {
    vexlo::Skin& skin = *vexlo::skin();
    set_position(skin.position(skin_entry));
    set_dimensions(skin.dimensions(skin_entry));
    if (parent)
        parent->add_child(*this);
}

// Hover is dropped here because a detached well can't count on a later cursor event to clear the
// finger cursor.
void WellControl::take_out_of_parent() {
    set_hovered(false);
    remove_from_parent();
}

int WellControl::draw_priority() const { return position().y() + 50; }

void WellControl::draw(Kavo::Graphics& g) {
    if (picture_)
        picture_->draw(g);
}

vexlo::AcceptResult WellControl::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::events::CursorEvent*>(&event) != nullptr);
}

vexlo::ProcessResult WellControl::process_event(const vexlo::events::Event& event) {
    const auto* cursor = dynamic_cast<const vexlo::CursorEvent*>(&event);
    // An event that already has a taker leaves even the hover state as it was.
    if (!cursor || event.taker())
        return vexlo::ProcessResult();
    const bool on_well = contains_point(cursor->position());
    // The finger cursor needs a whole unit in the pail; room in the storage is not looked at.
    set_hovered(on_well && water_amount() >= 1);
    if (on_well && dynamic_cast<const vexlo::SelectPressEvent*>(&event))
        draw_water();
    // The field below sees every click too.
    return vexlo::ProcessResult();
}

void WellControl::set_hovered(bool hovered) {
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    set_finger_cursor(hovered);
}

void WellControl::draw_water() {
    Game* game = farm_ ? farm_->game() : nullptr;
    int amount = water_amount();
    if (!game || !picture_ || amount <= 0)
        return;
    const Water probe;
    // The probe item serves to count the water already stored. With a storage of 20 holding 18, a
    // pail of 5 gives 2; with no room the method returns and the pail keeps its water.
    const int room = farm_->water_capacity() - game->inventory_for(probe).item_count(probe);
    amount = std::min(amount, room);
    if (amount <= 0)
        return;
    const math::Point2<int> top_left = picture_->position();
    const float x = float(top_left.x() + picture_->size().width() / 2);
    const float y = float(top_left.y());
    for (int i = 0; i < amount; ++i) {
        if (const InventoryItemPtr water = game->item_creator().create_item(probe.name()))
            game->add_item(water);
        else
            well_channel.entry() << "The item catalogue makes no \"" << probe.name() << "\"" << std::endl;
        // The same signed offset goes to x and y, so the drops spread along a diagonal: the first
        // starts at the pail's top middle, the fourth 3 pixels away from it on both axes.
        const int sign = platform::crt_rand() % 2 != 0 ? -1 : 1;
        farm_->fly_water_effect({x + float(i * sign), y + float(i * sign)});
    }
    // The pail empties even when the storage took less than it held.
    fill_timer_ = 0;
    delay_left_ = float(delay_);
    show_fill();
    farm_->water_storage().update_fill();
    vexlo::play_sound("data/sounds/well_use");
    game->events().water_drawn(amount, top_left);
}

// The order of these writes is the format, and read_well() has to follow it field by field.
// Position and hover are not stored.
void write_well(io::OStream& out, const WellControl& well) {
    out.write_int32(record_version);
    out.write_string(well.name_);
    out.write_int32(well.delay_);
    out.write_int32(well.fill_time_);
    out.write_int32(well.water_capacity_);
    out.write_int32(well.pail_height_);
    out.write_float(well.delay_left_);
    out.write_float(well.fill_timer_);
}

void read_well(io::IStream& in, WellControl& well) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_string(well.name_);
    in.read_int32(well.delay_);
    in.read_int32(well.fill_time_);
    in.read_int32(well.water_capacity_);
    in.read_int32(well.pail_height_);
    in.read_float(well.delay_left_);
    in.read_float(well.fill_timer_);
    // A broken record names no pictures to look for; the stream carries the failure.
    if (in.good())
        well.build_picture();
}

} // namespace tarvo::verdel
