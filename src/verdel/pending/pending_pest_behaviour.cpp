// Plain stand-in bodies until pest behaviour is built.
#include "verdel/farm/bug_behaviour.h"

namespace tarvo::verdel {

void BugBehaviour::update(float) {}
void BugBehaviour::remove_mark() {}
void BugBehaviour::stop_sounds() {}
void write_bug_behaviour(io::OStream&, const BugBehaviour&) {}
void read_bug_behaviour(io::IStream&, BugBehaviour&) {}

} // namespace tarvo::verdel
