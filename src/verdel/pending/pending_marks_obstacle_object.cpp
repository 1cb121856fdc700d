// Plain stand-in bodies until the marks obstacle object is built.
#include "verdel/farm/marks_obstacle_object.h"

namespace tarvo::verdel {

int MarksObstacleObject::draw_priority() const { return 0; }
void MarksObstacleObject::draw(Kavo::Graphics&) {}
void MarksObstacleObject::write(io::OStream&) const {}
void MarksObstacleObject::read(io::IStream&) {}
void MarksObstacleObject::update_marks() {}

} // namespace tarvo::verdel
