// Plain stand-in bodies until flying effects are built.
#include "verdel/farm/effects_object.h"

namespace tarvo::verdel {

void EffectsObject::update(float) {}
void EffectsObject::draw(Kavo::Graphics&) {}
void EffectsObject::set_path(const math::Point2<int>& start, const math::Point2<int>& end) {
    start_ = start;
    end_ = end;
}

} // namespace tarvo::verdel
