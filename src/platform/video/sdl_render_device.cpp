/*
 * Draws transformed triangles and lines through an SDL renderer, either into a memory surface or
 * into a target texture of the window's own renderer. MakeRenderDevice tries the window device
 * first and falls back to the surface one. Texels are written in memory between Lock and Unlock,
 * and Unlock uploads them. Blend mode, filter and texture are only remembered when set;
 * DrawPrimitive hands them to SDL with the geometry. The window device shares its renderer with
 * the window, so drawing first selects the target texture and Present switches back to the window.
 */
#include "platform/video/sdl_render_device.h"

#include <SDL.h>

#include <vector>

#include "platform/video/memory_render_texture.h"
#include "platform/window.h"

namespace platform {

namespace {

// Codes other than the two 16-bit ones become 32-bit ARGB. That includes the palette format, which
// GetCaps does not offer.
Uint32 SdlFormatOf(uint32_t format) {
    switch (format) {
    case TEXFMT_A4R4G4B4: return SDL_PIXELFORMAT_ARGB4444;
    case TEXFMT_R5G6B5: return SDL_PIXELFORMAT_RGB565;
    default: return SDL_PIXELFORMAT_ARGB8888;
    }
}

// Pairs the SDL texture with the memory copy that callers write. It owns the SDL texture, which
// belongs to a renderer, so it has to go before that renderer does.
class SdlTexture : public MemoryRenderTexture {
public:
    SdlTexture(SDL_Texture* texture, int width, int height, uint32_t format)
        : MemoryRenderTexture(width, height, format), mTexture(texture) {}
    ~SdlTexture() override { SDL_DestroyTexture(mTexture); }
    SDL_Texture* Get() const { return mTexture; }

private:
    SDL_Texture* mTexture;
};

class SdlRenderDevice : public RenderDevice {
public:
    // The software device owns its renderer and the surface it draws into; the window device
    // borrows the window's renderer and owns its target texture.
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Texture* target)
        : mRenderer(renderer), mSurface(surface), mTarget(target) {
        // Room for a usual batch: a strip or fan of 300 vertices makes 298 triangles, 894 indices.
        // Larger batches still work, as the vectors grow.
        mVertices.reserve(300);
        mIndices.reserve(900);
    }
    ~SdlRenderDevice() override {
        if (mTarget != nullptr)
            SDL_DestroyTexture(mTarget);
        // A surface marks the software device, the only one that owns its renderer. The renderer
        // draws into the surface, so it goes first. A borrowed renderer is left to the window.
        if (mSurface != nullptr) {
            SDL_DestroyRenderer(mRenderer);
            SDL_FreeSurface(mSurface);
        }
    }

    DeviceCaps GetCaps() const override {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(mRenderer, &info);
        DeviceCaps caps;
        // The info starts zeroed, so a failed query and a renderer that states no limit both end
        // at 1024.
        caps.maxTextureWidth = info.max_texture_width > 0 ? info.max_texture_width : 1024;
        caps.maxTextureHeight = info.max_texture_height > 0 ? info.max_texture_height : 1024;
        // SDL converts any format its renderer does not hold natively when the texels are uploaded.
        caps.textureFormats = TEXFMT_A8R8G8B8 | TEXFMT_A4R4G4B4 | TEXFMT_R5G6B5;
        return caps;
    }
    HRESULT SetRenderTarget() override { return Target() ? DD_OK : DDERR_GENERIC; }
    HRESULT BeginScene() override { return DD_OK; }
    HRESULT EndScene() override { return DD_OK; }
    HRESULT Clear(uint32_t argb) override {
        if (!Target())
            return DDERR_GENERIC;
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(mRenderer, Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), Uint8(argb >> 24));
        return SDL_RenderClear(mRenderer) == 0 ? DD_OK : DDERR_GENERIC;
    }
    void SetBlendMode(int drawMode) override {
        // Modulate multiplies the target by the source colour, which is the multiply mode. A
        // number other than 1 or 2 gives normal alpha blending.
        mBlend = drawMode == 1 ? SDL_BLENDMODE_ADD : drawMode == 2 ? SDL_BLENDMODE_MOD : SDL_BLENDMODE_BLEND;
    }
    HRESULT SetLinearFilter(bool linear) override {
        mLinear = linear;
        return DD_OK;
    }
    HRESULT SetTexture(RenderTexture* texture) override {
        // The texture is borrowed and must outlive the draws that use it; null selects untextured
        // drawing. The cast relies on it having come from this device's CreateTexture.
        mTexture = static_cast<SdlTexture*>(texture);
        return DD_OK;
    }
    HRESULT DrawPrimitive(Primitive type, const TLVertex* vertices, int count) override;
    std::unique_ptr<RenderTexture> CreateTexture(int width, int height, uint32_t format) override {
        SDL_Texture* texture =
            SDL_CreateTexture(mRenderer, SdlFormatOf(format), SDL_TEXTUREACCESS_STATIC, width, height);
        if (texture == nullptr)
            return nullptr;
        return std::make_unique<SdlTexture>(texture, width, height, format);
    }
    HRESULT Lock(RenderTexture* texture, TextureLock& lock) override {
        auto* sdl = static_cast<SdlTexture*>(texture);
        // Only the memory copy is exposed, so writes to it stay invisible to draws until Unlock
        // uploads the texture, and it does so whole.
        lock.pixels = sdl->GetTexels();
        lock.pitch = sdl->GetPitch();
        return DD_OK;
    }
    HRESULT Unlock(RenderTexture* texture) override {
        auto* sdl = static_cast<SdlTexture*>(texture);
        return SDL_UpdateTexture(sdl->Get(), nullptr, sdl->GetTexels(), sdl->GetPitch()) == 0 ? DD_OK : DDERR_GENERIC;
    }
    HRESULT ReadPixels(uint32_t* argb, int width, int height) override {
        if (!Target())
            return DDERR_GENERIC;
        SDL_RenderFlush(mRenderer);
        const SDL_Rect rect{0, 0, width, height};
        return SDL_RenderReadPixels(mRenderer, &rect, SDL_PIXELFORMAT_ARGB8888, argb, width * 4) == 0 ? DD_OK
                                                                                                      : DDERR_GENERIC;
    }
    bool PresentsFrames() const override { return mTarget != nullptr; }
    HRESULT Present(const RECT& from, const RECT& to, int screenWidth, int screenHeight) override;

private:
    SDL_Renderer* mRenderer;
    SDL_Surface* mSurface;
    SDL_Texture* mTarget;
    SdlTexture* mTexture = nullptr;
    SDL_BlendMode mBlend = SDL_BLENDMODE_BLEND;
    bool mLinear = false;
    std::vector<SDL_Vertex> mVertices;
    std::vector<int> mIndices;

    // Points the renderer at the device's target: the window's renderer also shows the frames.
    bool Target() {
        // The software device has no target texture and draws straight to its surface. Otherwise
        // the switch is made only when needed, as on the first draw after Present has left the
        // window selected.
        return mTarget == nullptr || SDL_GetRenderTarget(mRenderer) == mTarget ||
               SDL_SetRenderTarget(mRenderer, mTarget) == 0;
    }
};

// Direct3D 7 puts pixel centres on whole coordinates and SDL on halves, so the half pixel keeps
// edges and texels where the caller meant them. The colour unpacks from ARGB: 0x80FF4020 gives red
// 0xFF, green 0x40, blue 0x20, alpha 0x80.
SDL_Vertex ToSdl(const TLVertex& vertex) {
    const uint32_t c = vertex.diffuse;
    return SDL_Vertex{{vertex.x + 0.5f, vertex.y + 0.5f},
                      {Uint8(c >> 16), Uint8(c >> 8), Uint8(c), Uint8(c >> 24)},
                      {vertex.u, vertex.v}};
}

HRESULT SdlRenderDevice::Present(const RECT& from, const RECT& to, int screenWidth, int screenHeight) {
    if (mTarget == nullptr || SDL_SetRenderTarget(mRenderer, nullptr) != 0)
        return DDERR_GENERIC;
    int width = 0;
    int height = 0;
    // SDL keeps the logical size of the window apart from that of a target texture, so it is read
    // only after the window has become the target.
    SDL_RenderGetLogicalSize(mRenderer, &width, &height);
    if (width != screenWidth || height != screenHeight)
        SDL_RenderSetLogicalSize(mRenderer, screenWidth, screenHeight);
    // Right and bottom are exclusive: left 10 and right 30 give a width of 20.
    const SDL_Rect source{from.left, from.top, from.right - from.left, from.bottom - from.top};
    const SDL_Rect dest{to.left, to.top, to.right - to.left, to.bottom - to.top};
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    // The frame's alpha is left over from drawing and must not blend the picture with the black
    // behind it.
    SDL_SetTextureBlendMode(mTarget, SDL_BLENDMODE_NONE);
    const bool copied = SDL_RenderCopy(mRenderer, mTarget, &source, &dest) == 0;
    SDL_RenderPresent(mRenderer);
    return copied ? DD_OK : DDERR_GENERIC;
}

HRESULT SdlRenderDevice::DrawPrimitive(Primitive type, const TLVertex* vertices, int count) {
    if (!Target())
        return DDERR_GENERIC;
    if (type == Primitive::LineStrip) {
        // Lines take one colour, that of the first vertex, so a strip needs at least one vertex.
        // They are drawn untextured and without the half-pixel shift of ToSdl.
        const uint32_t c = vertices[0].diffuse;
        SDL_SetRenderDrawBlendMode(mRenderer, mBlend);
        SDL_SetRenderDrawColor(mRenderer, Uint8(c >> 16), Uint8(c >> 8), Uint8(c), Uint8(c >> 24));
        for (int i = 0; i + 1 < count; ++i)
            if (SDL_RenderDrawLineF(mRenderer, vertices[i].x, vertices[i].y, vertices[i + 1].x, vertices[i + 1].y) != 0)
                return DDERR_GENERIC;
        return DD_OK;
    }
    mVertices.clear();
    for (int i = 0; i < count; ++i)
        mVertices.push_back(ToSdl(vertices[i]));
    // Strips and fans become triangle lists.
    mIndices.clear();
    // Each index from 2 on closes a triangle. Five vertices give 012, 123, 234 as a strip and 012,
    // 023, 034 as a fan. A list closes one at 2, 5, 8 and so on, so five vertices give just 012
    // and the remaining two are dropped. Strip triangles keep their alternating winding, as SDL
    // culls none.
    for (int i = 2; i < count; ++i) {
        if (type == Primitive::TriangleList) {
            if (i % 3 == 2)
                mIndices.insert(mIndices.end(), {i - 2, i - 1, i});
        } else if (type == Primitive::TriangleStrip) {
            mIndices.insert(mIndices.end(), {i - 2, i - 1, i});
        } else {
            mIndices.insert(mIndices.end(), {0, i - 1, i});
        }
    }
    SDL_Texture* texture = mTexture != nullptr ? mTexture->Get() : nullptr;
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, mBlend);
        // The filter is the texture's, not the queued draw's: draws queued before a change must go first.
        const SDL_ScaleMode filter = mLinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
        // Starts as the wanted filter, so a failed query leads to no change.
        SDL_ScaleMode current = filter;
        SDL_GetTextureScaleMode(texture, &current);
        if (current != filter) {
            SDL_RenderFlush(mRenderer);
            SDL_SetTextureScaleMode(texture, filter);
        }
    } else {
        // Without a texture SDL blends geometry by the renderer's draw mode; with one it uses the
        // texture's own mode.
        SDL_SetRenderDrawBlendMode(mRenderer, mBlend);
    }
    return SDL_RenderGeometry(mRenderer, texture, mVertices.data(), int(mVertices.size()), mIndices.data(),
                              int(mIndices.size())) == 0
               ? DD_OK
               : DDERR_GENERIC;
}

} // namespace

// The window is not used. Each failure frees what was made before it, and on success the device
// owns both surface and renderer.
std::unique_ptr<RenderDevice> MakeSdlRenderDevice(Window*, int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderDevice>(renderer, surface, nullptr);
}

std::unique_ptr<RenderDevice> MakeWindowRenderDevice(Window* window, int width, int height) {
    SDL_Renderer* renderer = window != nullptr ? window->renderer() : nullptr;
    SDL_RendererInfo info{};
    // Only SDL's own rasterizer carries the software flag; an OpenGL driver that runs on the
    // processor passes this test. A window presenting in memory has SDL's rasterizer and is
    // refused, so present_in_memory(false) has to come first. The device keeps the bare renderer
    // pointer and must be gone before the window replaces its renderer.
    if (renderer == nullptr || width <= 0 || height <= 0 || SDL_GetRendererInfo(renderer, &info) != 0 ||
        (info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0)
        return nullptr;
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (target == nullptr)
        return nullptr;
    return std::make_unique<SdlRenderDevice>(renderer, nullptr, target);
}

// Null only when both kinds fail, as they do for a width or height of 0 or less.
std::unique_ptr<RenderDevice> MakeRenderDevice(Window* window, int width, int height) {
    if (auto device = MakeWindowRenderDevice(window, width, height))
        return device;
    return MakeSdlRenderDevice(window, width, height);
}

} // namespace platform
