/*
 * Keeps one lazily built record whose property holder is given an updater for every field, so
 * property values land in the members. One mutex guards both building and dropping the record. The
 * lock ends when instance() returns, so a reference taken earlier must not be used after forget().
 */
#include "verdel/model/common_param.h"

#include <mutex>

#include "tarvo/properties/property_text.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::verdel {

namespace {

std::mutex record_mutex;

std::unique_ptr<CommonParam>& record() {
    static std::unique_ptr<CommonParam> one;
    return one;
}

} // namespace

CommonParam& CommonParam::instance() {
    std::lock_guard lock(record_mutex);
    if (!record())
        record() = std::make_unique<CommonParam>();
    return *record();
}

void CommonParam::forget() {
    std::lock_guard lock(record_mutex);
    record().reset();
}

CommonParam::CommonParam() : holder_(std::make_unique<vexlo::VexloPropertyHolder>("root/common", true)) {
    using namespace properties;
    holder_->float_value("bouquet_price_k", 1.3f, make_float_updater(bouquet_price_k_));
    holder_->int_value("gold_at_start", 0, make_int_updater(gold_at_start_));
    holder_->int_value("water_at_start", 5, make_int_updater(water_at_start_));
    // The callback writes through this; holder_ is the last member, so it is destroyed before the
    // list it fills.
    holder_->value("vegetations_at_start", "", make_string_callback_updater([this](const std::string& text) {
                       vegetations_at_start_ = split_semicolon_list(text);
                   }));
}

CommonParam::~CommonParam() = default;

void CommonParam::release() { holder_.reset(); }

} // namespace tarvo::verdel
