// Plain stand-in bodies until bouquet orders on the farm are built.
#include "verdel/farm/farm.h"

namespace tarvo::verdel {

void Farm::submit_bouquet(const BouquetOrder&) {}
void Farm::clear_bouquets() {}
// Leaves the order empty.
void Farm::make_bouquet(BouquetOrder&) {}

} // namespace tarvo::verdel
