#pragma once
// A texture whose texels live in memory: the lock exposes them directly.
#include <vector>

#include "platform/video/render_device.h"

namespace platform {

class MemoryRenderTexture : public RenderTexture {
public:
    MemoryRenderTexture(int width, int height, uint32_t format)
        : RenderTexture(width, height, format),
          mPitch(width * TextureBytesPerTexel(format)),
          mTexels(size_t(mPitch) * size_t(height)) {}
    int GetPitch() const { return mPitch; }
    uint8_t* GetTexels() { return mTexels.data(); }
    const uint8_t* GetTexels() const { return mTexels.data(); }

private:
    int mPitch;
    std::vector<uint8_t> mTexels;
};

} // namespace platform
