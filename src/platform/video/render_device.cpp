/*
 * Gives a texture format's size per texel in bytes, taking 4 for an unlisted code.
 */
#include "platform/video/render_device.h"

namespace platform {

int TextureBytesPerTexel(uint32_t format) {
    switch (format) {
    case TEXFMT_A8R8G8B8: return 4;
    case TEXFMT_A4R4G4B4:
    case TEXFMT_R5G6B5: return 2;
    case TEXFMT_PALETTE8: return 1;
    default: return 4;
    }
}

} // namespace platform
