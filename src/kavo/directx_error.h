#pragma once
// Names of the display and sound interfaces' result codes for messages and logs.
#include <cstdint>
#include <string>

namespace Kavo {

// The code's name as the DirectDraw, Direct3D 7 and DirectSound headers define
// it, or the code in lower-case hexadecimal ("%x") when it has none.
std::string GetDirectXErrorString(int32_t hresult);

} // namespace Kavo
