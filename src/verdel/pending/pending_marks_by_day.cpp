// Plain stand-in bodies until marks by day are built.
#include "verdel/progress/set_mark_by_day.h"

namespace tarvo::verdel {

void SetMarkByDay::apply(Game&, int) {}

} // namespace tarvo::verdel
