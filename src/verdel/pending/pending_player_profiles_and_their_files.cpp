// Plain stand-in bodies until player profiles are built.
#include "verdel/progress/user.h"

namespace tarvo::verdel {

void User::add_played_mode(const std::string& mode) { played_modes_.insert(mode); }

} // namespace tarvo::verdel
