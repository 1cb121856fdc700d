// Plain stand-in bodies until the helper's target choice is built.
#include "verdel/farm/helper.h"

namespace tarvo::verdel {

void HelperTargetController::update(float) {}
void HelperTargetController::restart() {}
void HelperTargetController::whistle() {}

} // namespace tarvo::verdel
