/*
 * Draws images, rectangles, polygons and lines through a render device, opening a scene when a
 * draw first needs one. Textured calls go through BeginTextured; the mirrored, stretched, rotated
 * and clipped variants just build a matrix and pass it to BltTransformedF. Until Attach has made a
 * device, draw calls do nothing. EndScene closes the scene and, for a device that does not
 * present, first copies the frame to the draw surface. mImages lists the images given textures
 * here, so that Cleanup can free those before the device goes.
 */
#include "kavo/app/d3d_interface.h"

#include <algorithm>
#include <mutex>

#include "kavo/app/dd_interface.h"
#include "kavo/app/image_textures.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/app/polygon_clipper.h"
#include "kavo/app/texture_limits.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/surface_pixels.h"
#include "platform/video/direct_draw_surface.h"
#include "platform/video/sdl_render_device.h"

namespace Kavo {

using namespace platform;

int gTexMinWidth = 64;
int gTexMinHeight = 64;
int gTexMaxWidth = 64;
int gTexMaxHeight = 64;
int gTexMaxAspect = 1;
uint32_t gTextureFormats = 0;
// Mirrors the filter last asked of the device, so that SetLinearFilter can skip calls that change
// nothing.
bool gLinearFilter = false;
bool gRenderTargetFailed = false;

namespace {

ImageTextures* TexturesOf(const MemoryImage* image) { return static_cast<ImageTextures*>(image->Get3DData()); }

} // namespace

D3DInterface::D3DInterface(DDInterface* display) : mDDInterface(display), mDeviceFactory(MakeRenderDevice) {}

D3DInterface::~D3DInterface() { Cleanup(); }

// Returns true on failure, so a caller that reports success, like UnbindTexture, inverts it.
bool D3DInterface::RecordFailure(HRESULT result, const char* label) {
    if (!dd_failed(result))
        return false;
    mDDInterface->SetLast3DError(std::string(label) + ": " + dd_result_name(result));
    return true;
}

bool D3DInterface::Attach() {
    mDDInterface->SetLast3DError("");
    mDevice = mDeviceFactory(mDDInterface->GetWindow(), mDDInterface->GetWidth(), mDDInterface->GetHeight());
    if (!mDevice) {
        RecordFailure(DDERR_UNSUPPORTED, "CreateDevice IID_IDirect3DHALDevice");
        return false;
    }
    return StartDevice();
}

bool D3DInterface::StartDevice() {
    const DeviceCaps caps = mDevice->GetCaps();
    gTexMinWidth = caps.minTextureWidth;
    gTexMinHeight = caps.minTextureHeight;
    gTexMaxWidth = caps.maxTextureWidth;
    gTexMaxHeight = caps.maxTextureHeight;
    gTexMaxAspect = caps.maxTextureAspect;
    gLinearFilter = false;
    // A maximum width of 0 is taken as no limits reported: sizes are then fixed at 64 x 64 with
    // square textures.
    if (gTexMaxWidth == 0) {
        gTexMinWidth = gTexMinHeight = gTexMaxWidth = gTexMaxHeight = 64;
        gTexMaxAspect = 1;
    }
    // Larger textures are not used even where the device has them: a limit of 4096 becomes 1024. A
    // minimum of 0 becomes 1.
    gTexMaxWidth = std::min(gTexMaxWidth, 1024);
    gTexMaxHeight = std::min(gTexMaxHeight, 1024);
    gTexMinWidth = std::max(gTexMinWidth, 1);
    gTexMinHeight = std::max(gTexMinHeight, 1);
    // An aspect limit of 0 means none; 65536 is beyond any ratio that sides of 1 to 1024 can
    // reach.
    if (gTexMaxAspect == 0)
        gTexMaxAspect = 65536;
    // Our devices hold no palette textures.
    gTextureFormats = caps.textureFormats & ~uint32_t(TEXFMT_PALETTE8);
    mDevice->Clear(0xFF000000u);
    return true;
}

void D3DInterface::EndScene() {
    if (!mSceneOpen)
        return;
    if (mDevice) {
        // A device that shows its own frames keeps them on the graphics card.
        if (!mDevice->PresentsFrames())
            ReadFrameIntoDrawSurface();
        mDevice->EndScene();
    }
    mSceneOpen = false;
    mDDInterface->SetLast3DError("");
}

void D3DInterface::ReadFrameIntoDrawSurface() {
    DirectDrawSurface* surface = mDDInterface->GetDrawSurface();
    if (surface == nullptr || !mDevice)
        return;
    const int width = surface->width();
    const int height = surface->height();
    mFrame.resize(size_t(width) * size_t(height));
    // The frame is read before the surface is locked, so a failed read leaves the surface as it
    // was.
    if (dd_failed(mDevice->ReadPixels(mFrame.data(), width, height)))
        return;
    DDSURFACEDESC desc;
    if (dd_failed(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY)))
        return;
    const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
    auto* row = static_cast<uint8_t*>(desc.lpSurface);
    const uint32_t* source = mFrame.data();
    // lPitch is the byte distance between surface rows and may exceed the bytes of one row's
    // pixels, whereas mFrame is packed; hence row steps by the pitch and source runs on without a
    // jump.
    for (int y = 0; y < height; ++y, row += desc.lPitch) {
        for (int x = 0; x < width; ++x, ++source) {
            const uint32_t pixel =
                ArgbToSurface(*source, *mDDInterface, format.dwRBitMask, format.dwGBitMask, format.dwBBitMask);
            if (format.dwRGBBitCount == 16)
                reinterpret_cast<uint16_t*>(row)[x] = uint16_t(pixel);
            else
                reinterpret_cast<uint32_t*>(row)[x] = pixel;
        }
    }
    surface->Unlock(nullptr);
}

bool D3DInterface::PresentsFrames() const { return mDevice && mDevice->PresentsFrames(); }

// Callers need a device, which PresentsFrames returning true guarantees. Rect holds a size and
// RECT the far edges: x 10 with width 100 becomes left 10, right 110.
bool D3DInterface::Present(const Rect& from, const Rect& to, int screenWidth, int screenHeight) {
    const RECT source{from.mX, from.mY, from.mX + from.mWidth, from.mY + from.mHeight};
    const RECT dest{to.mX, to.mY, to.mX + to.mWidth, to.mY + to.mHeight};
    return !dd_failed(mDevice->Present(source, dest, screenWidth, screenHeight));
}

// Ends the scene first, while the device is still there to read back from, then frees the
// textures, then the device. A second call finds the set empty and the device gone, so the
// destructor may follow an explicit call. The display must outlive this object, since its lock is
// taken here.
void D3DInterface::Cleanup() {
    EndScene();
    std::lock_guard lock(mDDInterface->GetCritSect());
    for (MemoryImage* image : mImages) {
        delete TexturesOf(image);
        image->Set3DData(nullptr);
    }
    mImages.clear();
    mDevice.reset();
}

// True when drawing may go on. A minimized application refuses even if a scene is open, and that
// scene then stays open until EndScene.
bool D3DInterface::EnsureScene() {
    const KavoAppBase* app = mDDInterface->GetApp();
    if (app != nullptr && app->mSizeMinimized)
        return false;
    if (mSceneOpen)
        return true;
    if (!mDevice)
        return false;
    if (dd_failed(mDevice->SetRenderTarget())) {
        gRenderTargetFailed = true;
        return false;
    }
    gRenderTargetFailed = false;
    mDevice->BeginScene();
    // Each scene starts at blend mode 0 with the linear filter off. gLinearFilter is reset along
    // with the device; if it kept true from the scene before, SetLinearFilter(true) would return
    // early and leave the device unfiltered.
    mDevice->SetBlendMode(0);
    mDevice->SetLinearFilter(false);
    mSceneOpen = true;
    gLinearFilter = false;
    return true;
}

void D3DInterface::ApplyDrawMode(int drawMode) {
    // Modes outside 0 to 2 leave the previous blend mode in force.
    if (drawMode >= 0 && drawMode <= 2)
        mDevice->SetBlendMode(drawMode);
}

void D3DInterface::SetLinearFilter(bool linear) {
    if (linear == gLinearFilter)
        return;
    RecordFailure(mDevice->SetLinearFilter(linear),
                  linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point");
    // Stored even when the device call failed, so the same failing request is not repeated draw
    // after draw.
    gLinearFilter = linear;
}

bool D3DInterface::UnbindTexture() { return !RecordFailure(mDevice->SetTexture(nullptr), "SetTexture NULL"); }

bool D3DInterface::PrepareImageTextures(MemoryImage* image) {
    if (image == nullptr || !mDevice)
        return false;
    auto* textures = TexturesOf(image);
    const bool made = textures == nullptr;
    const bool purge = image->GetPurgeBits();
    if (made) {
        textures = new ImageTextures(*this);
        image->Set3DData(textures);
        std::lock_guard lock(mDDInterface->GetCritSect());
        mImages.insert(image);
    }
    textures->Refresh(*image);
    // The purge waits until Refresh has had the image's pixels, and happens just for textures made
    // in this call.
    if (made && purge)
        image->PurgeBits();
    return textures->GetFormat() != 0;
}

void D3DInterface::DropImageTextures(MemoryImage* image) {
    if (auto* textures = TexturesOf(image)) {
        delete textures;
        image->Set3DData(nullptr);
    }
    std::lock_guard lock(mDDInterface->GetCritSect());
    mImages.erase(image);
}

bool D3DInterface::RecoverBits(MemoryImage* image) {
    auto* textures = TexturesOf(image);
    return textures != nullptr && textures->RecoverBits(*image);
}

// State is set after both checks, so a refused image leaves blend and filter alone. Null, and
// images that are not a MemoryImage, give null; a scene opened for them stays open.
ImageTextures* D3DInterface::BeginTextured(Image* src, int drawMode, bool linear) {
    if (!EnsureScene())
        return nullptr;
    auto* image = dynamic_cast<MemoryImage*>(src);
    if (image == nullptr || !PrepareImageTextures(image))
        return nullptr;
    ApplyDrawMode(drawMode);
    SetLinearFilter(linear);
    return TexturesOf(image);
}

void D3DInterface::Blt(Image* src, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                       bool linear) {
    if (ImageTextures* textures = BeginTextured(src, drawMode, linear))
        textures->Draw(x, y, srcRect, color);
}

void D3DInterface::BltTransformedF(Image* src, const Rect* clip, const Color& color, int drawMode, const Rect& srcRect,
                                   const Matrix3& matrix, bool linear, float x, float y, bool centred) {
    if (ImageTextures* textures = BeginTextured(src, drawMode, linear))
        textures->DrawTransformed(matrix, srcRect, color, clip, x, y, centred);
}

void D3DInterface::BltTransformed(Image* src, const Rect& clip, const Color& color, int drawMode, const Rect& srcRect,
                                  const Matrix3& matrix, bool linear, float x, float y, bool centred) {
    BltTransformedF(src, &clip, color, drawMode, srcRect, matrix, linear, x, y, centred);
}

void D3DInterface::BltMirror(Image* src, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                             bool linear) {
    // The steps apply in the order written. For a source 10 wide drawn at x 100, local x 0 goes to
    // -10, 10, then 110, and local x 10 goes to 0, 0, then 100, so the picture is flipped within
    // its own box.
    Matrix3 matrix;
    matrix.Translate(-float(srcRect.mWidth), 0);
    matrix.Scale(-1, 1);
    matrix.Translate(x, y);
    BltTransformedF(src, nullptr, color, drawMode, srcRect, matrix, linear, 0, 0, false);
}

void D3DInterface::BltClipF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode) {
    Matrix3 matrix;
    matrix.Translate(x, y);
    BltTransformedF(src, &clip, color, drawMode, srcRect, matrix, true, 0, 0, false);
}

void D3DInterface::StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                              const Color& color, int drawMode, bool fastStretch, bool mirror) {
    // Keeps the divisions below from dividing by zero.
    if (srcRect.mWidth == 0 || srcRect.mHeight == 0)
        return;
    const float sx = float(destRect.mWidth) / float(srcRect.mWidth);
    const float sy = float(destRect.mHeight) / float(srcRect.mHeight);
    Matrix3 matrix;
    // Stretching 50 to 100 gives sx 2; mirrored, local x 0 goes to -50, 100 and then destRect.mX +
    // 100, the right edge.
    if (mirror) {
        matrix.Translate(-float(srcRect.mWidth), 0);
        matrix.Scale(-sx, sy);
    } else {
        matrix.Scale(sx, sy);
    }
    matrix.Translate(float(destRect.mX), float(destRect.mY));
    BltTransformedF(src, &clip, color, drawMode, srcRect, matrix, !fastStretch, 0, 0, false);
}

void D3DInterface::BltRotated(Image* src, float x, float y, const Rect& clip, const Color& color, int drawMode,
                              double angle, float centerX, float centerY, const Rect& srcRect) {
    // Moves the pivot to the origin, turns, and moves it back plus the position, so the image
    // point (centerX, centerY) lands on (x + centerX, y + centerY) at any angle.
    Matrix3 matrix;
    matrix.Translate(-centerX, -centerY);
    matrix.RotateRad(float(angle));
    matrix.Translate(x + centerX, y + centerY);
    BltTransformedF(src, &clip, color, drawMode, srcRect, matrix, true, 0, 0, false);
}

void D3DInterface::DrawTrianglesTex(const TriVertex (*triangles)[3], int count, const Color& color, int drawMode,
                                    Image* src, float tx, float ty, bool linear) {
    if (ImageTextures* textures = BeginTextured(src, drawMode, linear))
        textures->DrawTriangles(triangles, count, color, tx, ty);
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    if (!EnsureScene())
        return;
    ApplyDrawMode(drawMode);
    UnbindTexture();
    const uint32_t colour = color.ToInt();
    // The third point carries the strip half a pixel past the end, so even a line from (5, 5) to
    // (5, 5) has a stretch to draw, to (5.5, 5.5).
    const TLVertex line[3] = {MakeVertex(float(x1), float(y1), colour), MakeVertex(float(x2), float(y2), colour),
                              MakeVertex(float(x2 + 0.5), float(y2 + 0.5), colour)};
    RecordFailure(mDevice->DrawPrimitive(Primitive::LineStrip, line, 3), "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode) {
    if (!EnsureScene())
        return;
    ApplyDrawMode(drawMode);
    UnbindTexture();
    const uint32_t colour = color.ToInt();
    // The edges lie half a pixel off whole coordinates, between pixel centres: x 10 with width 4
    // spans 9.5 to 13.5 and covers columns 10 to 13.
    const float left = float(rect.mX) - 0.5f;
    const float top = float(rect.mY) - 0.5f;
    const float right = left + float(rect.mWidth);
    const float bottom = top + float(rect.mHeight);
    const TLVertex strip[4] = {MakeVertex(left, top, colour), MakeVertex(left, bottom, colour),
                               MakeVertex(right, top, colour), MakeVertex(right, bottom, colour)};
    RecordFailure(mDevice->DrawPrimitive(Primitive::TriangleStrip, strip, 4), "DrawPrimitive (Rect)");
}

void D3DInterface::FillPoly(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int tx,
                            int ty) {
    if (count < 3 || !EnsureScene())
        return;
    ApplyDrawMode(drawMode);
    UnbindTexture();
    const uint32_t colour = color.ToInt();
    mPolygon.clear();
    mPolygon.Reserve(count);
    for (int i = 0; i < count; ++i)
        mPolygon.Add(MakeVertex(float(points[i].mX + tx), float(points[i].mY + ty), colour));
    DrawClippedPolygon(clip, mPolygon, "DrawPrimitive (Tri) 2");
}

// Clips a copy, so polygon keeps its vertices. The fan spreads from the first vertex, which suits
// convex outlines. Fewer than three vertices left means nothing to show and is not an error.
void D3DInterface::DrawClippedPolygon(const Rect& clip, const VertexList& polygon, const char* label) {
    mClipList.Assign(polygon);
    ClipPolygonToRect(mClipList, mClipScratch, float(clip.mX), float(clip.mY), float(clip.mWidth), float(clip.mHeight));
    if (mClipList.size() > 2)
        RecordFailure(mDevice->DrawPrimitive(Primitive::TriangleFan, mClipList.data(), mClipList.size()), label);
}

} // namespace Kavo
