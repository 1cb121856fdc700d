/*
 * Stands in for a real device by logging calls and keeping state instead of drawing. Each logged
 * call passes through Answer, which also decides its result, and DrawPrimitive stores the vertices
 * with the texture, blend mode and filter set at that moment.
 */
#include "platform/video/recording_render_device.h"

#include <algorithm>

namespace platform {

HRESULT RecordingRenderDevice::Answer(const char* call) {
    // Logged before the lookup, so failing calls appear too; a failure entry stays in force for
    // repeated calls.
    calls.emplace_back(call);
    const auto failure = failures.find(call);
    return failure == failures.end() ? DD_OK : failure->second;
}

void RecordingRenderDevice::SetBlendMode(int drawMode) {
    Answer("SetBlendMode");
    mDrawMode = drawMode;
}

HRESULT RecordingRenderDevice::SetLinearFilter(bool linear) {
    // The state changes even when the call is made to fail.
    mLinear = linear;
    return Answer(linear ? "SetLinearFilter LINEAR" : "SetLinearFilter Point");
}

HRESULT RecordingRenderDevice::SetTexture(RenderTexture* texture) {
    mTexture = texture;
    return Answer(texture == nullptr ? "SetTexture NULL" : "SetTexture");
}

HRESULT RecordingRenderDevice::DrawPrimitive(Primitive type, const TLVertex* vertices, int count) {
    // The vertices are copied, but the texture is kept as a bare pointer that does not keep it
    // alive.
    draws.push_back({type, std::vector<TLVertex>(vertices, vertices + count), mTexture, mDrawMode, mLinear});
    return Answer("DrawPrimitive");
}

std::unique_ptr<RenderTexture> RecordingRenderDevice::CreateTexture(int width, int height, uint32_t format) {
    if (Answer("CreateTexture") != DD_OK)
        return nullptr;
    ++texturesCreated;
    return std::make_unique<MemoryRenderTexture>(width, height, format);
}

HRESULT RecordingRenderDevice::Lock(RenderTexture* texture, TextureLock& lock) {
    const HRESULT result = Answer("Lock");
    if (result != DD_OK)
        return result;
    // The cast is unchecked, so the texture must be a MemoryRenderTexture, as CreateTexture makes.
    auto* memory = static_cast<MemoryRenderTexture*>(texture);
    lock.pixels = memory->GetTexels();
    lock.pitch = memory->GetPitch();
    return DD_OK;
}

HRESULT RecordingRenderDevice::ReadPixels(uint32_t* argb, int width, int height) {
    std::fill_n(argb, size_t(width) * size_t(height), 0xFF000000u);
    return Answer("ReadPixels");
}

} // namespace platform
