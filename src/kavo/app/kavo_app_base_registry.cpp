#include "kavo/app/kavo_app_base.h"

namespace Kavo {

// Stand-ins until the registry store exists: nothing is found and nothing is kept.
bool KavoAppBase::RegistryRead(const std::string&, uint32_t&, void*, uint32_t&) { return false; }

bool KavoAppBase::RegistryWrite(const std::string&, uint32_t, const void*, uint32_t) { return false; }

} // namespace Kavo
