/*
 * Turns a result code into text: the constant's own name when the code is known, hex digits
 * otherwise.
 */
#include <cstdio>

#include "platform/video/dd_types.h"

namespace platform {

const char* dd_result_name(HRESULT hr) {
    switch (hr) {
    case DD_OK: return "DD_OK";
    case DDERR_GENERIC: return "DDERR_GENERIC";
    case DDERR_UNSUPPORTED: return "DDERR_UNSUPPORTED";
    case DDERR_OUTOFMEMORY: return "DDERR_OUTOFMEMORY";
    case DDERR_INVALIDPARAMS: return "DDERR_INVALIDPARAMS";
    case DDERR_INVALIDMODE: return "DDERR_INVALIDMODE";
    case DDERR_INVALIDOBJECT: return "DDERR_INVALIDOBJECT";
    case DDERR_INVALIDPIXELFORMAT: return "DDERR_INVALIDPIXELFORMAT";
    case DDERR_INVALIDRECT: return "DDERR_INVALIDRECT";
    case DDERR_NOEXCLUSIVEMODE: return "DDERR_NOEXCLUSIVEMODE";
    case DDERR_SURFACEBUSY: return "DDERR_SURFACEBUSY";
    case DDERR_SURFACELOST: return "DDERR_SURFACELOST";
    case DDERR_NOTFLIPPABLE: return "DDERR_NOTFLIPPABLE";
    case DDERR_NOTLOCKED: return "DDERR_NOTLOCKED";
    default: break;
    }
    // One buffer per thread: the returned pointer holds its text until the same thread asks for
    // another unknown code, so copy it to keep it. The cast prints the raw 32 bits, at most eight
    // digits, so -1 gives ffffffff.
    thread_local char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(hr));
    return hex;
}

} // namespace platform
