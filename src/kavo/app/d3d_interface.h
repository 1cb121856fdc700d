#pragma once
// The Direct3D drawing path of the display: while 3D is on, every drawing
// call that lands on the screen image is drawn here through the render
// device, as textured quads and polygons of the images' textures, filled
// rectangles and polygons, and lines. A failing device call is recorded as the
// display's last 3D error, which turns 3D off at the next present.
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kavo/app/vertex_list.h"
#include "kavo/graphics/color.h"
#include "kavo/graphics/draw_types.h"
#include "kavo/graphics/matrix3.h"
#include "kavo/graphics/rect.h"
#include "platform/video/render_device.h"

namespace platform {
class Window;
}

namespace Kavo {

class DDInterface;
class Image;
class ImageTextures;
class MemoryImage;

class D3DInterface {
public:
    explicit D3DInterface(DDInterface* display);
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Starts the device on the display's draw size; false (with the display's last 3D error set)
    // when it cannot.
    virtual bool Attach();
    // What Attach makes its device with (window, draw width, height); by default the window's
    // accelerated device where it has one, else the software device.
    using DeviceFactory =
        std::function<std::unique_ptr<platform::RenderDevice>(platform::Window*, int width, int height)>;
    void SetDeviceFactory(DeviceFactory factory) { mDeviceFactory = std::move(factory); }
    platform::RenderDevice* GetDevice() const { return mDevice.get(); }
    bool StartDevice();
    void Cleanup();
    void EndScene();
    bool EnsureScene();
    bool IsSceneOpen() const { return mSceneOpen; }
    // Whether the device shows its frames in the window itself (Present), so that the draw surface
    // does not follow them.
    bool PresentsFrames() const;
    // Shows `from` of the frame in `to` of a screen of the given size; false when it fails.
    bool Present(const Rect& from, const Rect& to, int screenWidth, int screenHeight);
    // Copies the device's frame into the display's draw surface: at every scene's end for a device
    // that does not present, and on request (screenshots) for one that does.
    void ReadFrameIntoDrawSurface();

    // For a failed result: the display's last 3D error := "label: error name", true.
    bool RecordFailure(platform::HRESULT result, const char* label);

    bool PrepareImageTextures(MemoryImage* image);
    void DropImageTextures(MemoryImage* image);
    bool RecoverBits(MemoryImage* image);
    size_t GetTexturedImageCount() const { return mImages.size(); }

    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    virtual void FillPoly(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int tx,
                          int ty);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void Blt(Image* src, float x, float y, const Rect& srcRect, const Color& color, int drawMode, bool linear);
    virtual void BltMirror(Image* src, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                           bool linear);
    virtual void BltClipF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode);
    virtual void BltTransformed(Image* src, const Rect& clip, const Color& color, int drawMode, const Rect& srcRect,
                                const Matrix3& matrix, bool linear, float x, float y, bool centred);
    virtual void BltRotated(Image* src, float x, float y, const Rect& clip, const Color& color, int drawMode,
                            double angle, float centerX, float centerY, const Rect& srcRect);
    virtual void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode, bool fastStretch, bool mirror);
    virtual void DrawTrianglesTex(const TriVertex (*triangles)[3], int count, const Color& color, int drawMode,
                                  Image* src, float tx, float ty, bool linear);

    // Clips `polygon` to `clip` and draws what is left (more than 2 vertices) as a fan.
    void DrawClippedPolygon(const Rect& clip, const VertexList& polygon, const char* label);

    DDInterface* mDDInterface;
    // Transforms pushed by a transformed draw in progress; empty otherwise.
    std::list<Matrix3> mTransformStack;

private:
    DeviceFactory mDeviceFactory;
    std::unique_ptr<platform::RenderDevice> mDevice;
    bool mSceneOpen = false;
    std::set<MemoryImage*> mImages;
    // Scratch of the clipper and the polygon fills, kept so that drawing allocates nothing.
    VertexList mClipList;
    VertexList mClipScratch;
    VertexList mPolygon;
    // The device's frame as read back into the display's draw surface.
    std::vector<uint32_t> mFrame;

    void ApplyDrawMode(int drawMode);
    void SetLinearFilter(bool linear);
    bool UnbindTexture();
    void BltTransformedF(Image* src, const Rect* clip, const Color& color, int drawMode, const Rect& srcRect,
                         const Matrix3& matrix, bool linear, float x, float y, bool centred);
    // Opens the scene, brings the image's textures up to date and sets the blend and the filter;
    // none when nothing is to be drawn.
    ImageTextures* BeginTextured(Image* src, int drawMode, bool linear);
};

} // namespace Kavo
