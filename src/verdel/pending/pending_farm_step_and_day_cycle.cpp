// Plain stand-in bodies until the farm step and day cycle are built.
#include "verdel/farm/farm.h"

namespace tarvo::verdel {

void Farm::update(float) {}
void Farm::update_vegetation(float) {}
void Farm::start_day() {}
void Farm::end_day() {}

} // namespace tarvo::verdel
