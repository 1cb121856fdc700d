#pragma once
// A render device that draws nothing and records every call: what the tests
// of the drawing path read. Any call can be made to fail by name.
#include <map>
#include <string>
#include <vector>

#include "platform/video/memory_render_texture.h"
#include "platform/video/render_device.h"

namespace platform {

class RecordingRenderDevice : public RenderDevice {
public:
    struct Draw {
        Primitive type;
        std::vector<TLVertex> vertices;
        RenderTexture* texture;
        int drawMode;
        bool linear;
    };

    DeviceCaps caps;
    std::vector<Draw> draws;
    std::vector<std::string> calls;
    // Calls named here answer this result instead of DD_OK.
    std::map<std::string, HRESULT> failures;
    int texturesCreated = 0;

    DeviceCaps GetCaps() const override { return caps; }
    HRESULT SetRenderTarget() override { return Answer("SetRenderTarget"); }
    HRESULT BeginScene() override { return Answer("BeginScene"); }
    HRESULT EndScene() override { return Answer("EndScene"); }
    HRESULT Clear(uint32_t) override { return Answer("Clear"); }
    void SetBlendMode(int drawMode) override;
    HRESULT SetLinearFilter(bool linear) override;
    HRESULT SetTexture(RenderTexture* texture) override;
    HRESULT DrawPrimitive(Primitive type, const TLVertex* vertices, int count) override;
    std::unique_ptr<RenderTexture> CreateTexture(int width, int height, uint32_t format) override;
    HRESULT Lock(RenderTexture* texture, TextureLock& lock) override;
    HRESULT Unlock(RenderTexture*) override { return Answer("Unlock"); }
    HRESULT ReadPixels(uint32_t* argb, int width, int height) override;

private:
    HRESULT Answer(const char* call);
    RenderTexture* mTexture = nullptr;
    int mDrawMode = 0;
    bool mLinear = false;
};

} // namespace platform
