// Plain stand-in bodies until the farm stream format is built.
#include "verdel/farm/farm.h"

namespace tarvo::verdel {

void write_farm(io::OStream&, const Farm&) {}
void read_farm(io::IStream&, Farm&) {}

} // namespace tarvo::verdel
