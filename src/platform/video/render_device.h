#pragma once
// The 3D device the display draws through when 3D is on: the operations of a
// Direct3D 7 HAL device that the drawing path uses, with Direct3D's result
// codes. Pre-transformed, lit vertices; textures held in system memory copies
// that a lock exposes.
#include <cstdint>
#include <memory>

#include "platform/video/dd_types.h"

namespace platform {

// The transformed-and-lit vertex, 32 bytes.
struct TLVertex {
    float x = 0;
    float y = 0;
    float z = 0;
    float rhw = 1;
    uint32_t diffuse = 0;
    uint32_t specular = 0;
    float u = 0;
    float v = 0;
};

enum class Primitive {
    TriangleList,
    TriangleStrip,
    TriangleFan,
    LineStrip
};

// Texture format codes; a set of them is their OR.
enum TextureFormat : uint32_t {
    TEXFMT_A8R8G8B8 = 1,
    TEXFMT_A4R4G4B4 = 2,
    TEXFMT_R5G6B5 = 4,
    TEXFMT_PALETTE8 = 8,
};

int TextureBytesPerTexel(uint32_t format);

// What the device reports of itself, before the drawing path limits it.
struct DeviceCaps {
    int minTextureWidth = 1;
    int minTextureHeight = 1;
    int maxTextureWidth = 1024;
    int maxTextureHeight = 1024;
    int maxTextureAspect = 0; // 0: no limit
    uint32_t textureFormats = TEXFMT_A8R8G8B8 | TEXFMT_A4R4G4B4 | TEXFMT_R5G6B5;
};

class RenderTexture {
public:
    virtual ~RenderTexture() = default;
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    uint32_t GetFormat() const { return mFormat; }

protected:
    RenderTexture(int width, int height, uint32_t format) : mWidth(width), mHeight(height), mFormat(format) {}
    int mWidth;
    int mHeight;
    uint32_t mFormat;
};

struct TextureLock {
    uint8_t* pixels = nullptr;
    int pitch = 0;
};

// Draw modes of the blend: 0 normal (source alpha, inverse source alpha), 1 additive (source alpha,
// one), 2 multiply (zero, source colour).
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual DeviceCaps GetCaps() const = 0;
    virtual HRESULT SetRenderTarget() = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear(uint32_t argb) = 0;
    virtual void SetBlendMode(int drawMode) = 0;
    virtual HRESULT SetLinearFilter(bool linear) = 0;
    virtual HRESULT SetTexture(RenderTexture* texture) = 0;
    virtual HRESULT DrawPrimitive(Primitive type, const TLVertex* vertices, int count) = 0;
    // None when the texture cannot be made.
    virtual std::unique_ptr<RenderTexture> CreateTexture(int width, int height, uint32_t format) = 0;
    virtual HRESULT Lock(RenderTexture* texture, TextureLock& lock) = 0;
    virtual HRESULT Unlock(RenderTexture* texture) = 0;
    // The render target's pixels as 32-bit ARGB, width * height, rows without gaps.
    virtual HRESULT ReadPixels(uint32_t* argb, int width, int height) = 0;
    // Whether Present shows the frames in the window; otherwise the display reads every frame back
    // and shows it as a picture of its own.
    virtual bool PresentsFrames() const { return false; }
    // Shows `from` of the frame in `to` of a screen of screenWidth x screenHeight, scaled as the
    // window scales a picture of that size.
    virtual HRESULT Present(const RECT&, const RECT&, int, int) { return DDERR_UNSUPPORTED; }
};

} // namespace platform
