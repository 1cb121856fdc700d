// The Direct3D drawing path on a recording device: the device limits, the
// polygon clipper, the untextured drawing, the failure text and the scene.
#include "d3d_fixture.h"

#include "kavo/app/polygon_clipper.h"
#include "kavo/app/texture_limits.h"

using namespace Kavo;
using namespace KavoTest;
using platform::Primitive;
using platform::RecordingRenderDevice;
using platform::TLVertex;

namespace {

using D3DInterfaceTest = D3DFixture;
// Default capabilities, for the tests that do not vary the device limits.
platform::DeviceCaps caps;

TLVertex At(float x, float y, uint32_t colour = 0xFFFFFFFF) {
    TLVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.diffuse = colour;
    return vertex;
}

// A 10 by 10 square whose corner order the clipping cases rely on, as they compare points in
// sequence.
VertexList Square() {
    VertexList list;
    for (const TLVertex& v : {At(0, 0), At(0, 10), At(10, 10), At(10, 0)})
        list.Add(v);
    return list;
}

std::vector<std::pair<float, float>> Points(const VertexList& list) {
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < list.size(); ++i)
        points.emplace_back(list[i].x, list[i].y);
    return points;
}

} // namespace

TEST_F(D3DInterfaceTest, DeviceLimitsAreBoundedAtStart) {
    // A zero minimum becomes 1, a zero aspect 65536 and a maximum of 2048 is cut to 1024, while 2,
    // 512, 256 and 8 pass through. With zero maxima the sizes all become 64 and the reported
    // aspect of 4 gives way to 1.
    struct Case {
        platform::DeviceCaps reported;
        int minWidth, maxWidth, maxHeight, aspect;
    } cases[] = {
        {{0, 0, 2048, 2048, 0, 1}, 1, 1024, 1024, 65536},
        {{2, 2, 512, 256, 8, 1}, 2, 512, 256, 8},
        {{1, 1, 0, 0, 4, 1}, 64, 64, 64, 1},
    };
    for (const Case& c : cases) {
        // The limits are globals, so attaching again has to overwrite what the previous case left
        // in them.
        ASSERT_TRUE(Attach(c.reported));
        EXPECT_EQ(gTexMinWidth, c.minWidth);
        EXPECT_EQ(gTexMaxWidth, c.maxWidth);
        EXPECT_EQ(gTexMaxHeight, c.maxHeight);
        EXPECT_EQ(gTexMaxAspect, c.aspect);
    }
    // Palette textures are never offered.
    ASSERT_TRUE(Attach({1, 1, 1024, 1024, 0, 0xF}));
    // All four low format bits are reported; 7 is 0xF without the bit of value 8.
    EXPECT_EQ(gTextureFormats, 7u);
}

TEST(PolygonClipper, ClipsAgainstTheRectangle) {
    struct Case {
        float x, y, w, h;
        std::vector<std::pair<float, float>> expected;
    } cases[] = {
        {5, 0, 20, 20, {{5, 0}, {5, 10}, {10, 10}, {10, 0}}},
        {0, 0, 5, 5, {{5, 5}, {5, 0}, {0, 0}, {0, 5}}},
        {20, 0, 5, 5, {}},
    };
    for (const Case& c : cases) {
        VertexList polygon = Square();
        VertexList scratch;
        // The clipped polygon replaces the input; the second list is working room.
        ClipPolygonToRect(polygon, scratch, c.x, c.y, c.w, c.h);
        // Compared in order, so the starting vertex counts too: clipping to 5 by 5 leaves a
        // quarter that begins at (5, 5), not at the origin.
        EXPECT_EQ(Points(polygon), c.expected) << c.x << "," << c.y;
    }
    // A single point is no polygon: the output stays empty even though (1, 1) is not below zero.
    VertexList single;
    single.Add(At(1, 1));
    VertexList out;
    ClipPolygonMin(0, 0, single, out);
    EXPECT_TRUE(out.empty());
}

TEST(PolygonClipper, InterpolatesColoursBytewiseTruncated) {
    // Each byte runs between 0 and 255 in one direction or the other, so halfway is 127.5, cut to
    // 0x7F both ways.
    const TLVertex mid = InterpolateVertex(At(0, 0, 0x00FF00FF), At(10, 4, 0xFF00FF00), 0.5f);
    EXPECT_EQ(mid.diffuse, 0x7F7F7F7Fu);
    EXPECT_FLOAT_EQ(mid.x, 5);
    EXPECT_FLOAT_EQ(mid.y, 2);
    // Equal end colours must come back exactly, with no byte losing one to the truncation at a
    // fraction of 0.3.
    EXPECT_EQ(InterpolateVertex(At(0, 0, 0x12345678), At(1, 1, 0x12345678), 0.3f).diffuse, 0x12345678u);
    // An index that names no coordinate answers 0.
    EXPECT_EQ(VertexCoordinate(At(3, 4), 7), 0);
}

TEST(VertexListTest, GrowsPastItsInlineRoomKeepingTheVertices) {
    VertexList list;
    for (int i = 0; i < 250; ++i)
        list.Add(At(float(i), 0));
    EXPECT_GE(list.capacity(), 250);
    VertexList copy = list;
    ASSERT_EQ(copy.size(), 250);
    EXPECT_EQ(copy[0].x, 0);
    EXPECT_EQ(copy[249].x, 249);
}

TEST_F(D3DInterfaceTest, UntexturedDrawingOpensOneSceneAndUsesTheDrawMode) {
    ASSERT_TRUE(Attach(caps));
    const Point two[2] = {{0, 0}, {5, 5}};
    // Attaching may have recorded calls of its own; from here on the record holds just the
    // drawing.
    mDevice->calls.clear();
    // Two points enclose no area, so the call must return before it opens a scene.
    D3D().FillPoly(two, 2, Rect(0, 0, 100, 100), Color(255, 0, 0), 0, 0, 0);
    EXPECT_TRUE(mDevice->calls.empty());
    EXPECT_FALSE(D3D().IsSceneOpen());

    D3D().FillRect(Rect(10, 20, 30, 40), Color(0, 255, 0, 128), 1);
    D3D().DrawLine(1, 2, 3, 4, Color(0, 0, 255), 2);
    const Point triangle[3] = {{0, 0}, {0, 10}, {10, 0}};
    D3D().FillPoly(triangle, 3, Rect(0, 0, 5, 5), Color(0, 0, 0), 0, 100, 0); // moved out of the clip
    EXPECT_EQ(std::count(mDevice->calls.begin(), mDevice->calls.end(), "BeginScene"), 1);
    // The rectangle and the line; neither polygon left a draw behind.
    ASSERT_EQ(mDevice->draws.size(), 2u);
    const auto& rect = mDevice->draws[0];
    EXPECT_EQ(rect.type, Primitive::TriangleStrip);
    EXPECT_EQ(rect.drawMode, 1);
    EXPECT_EQ(rect.texture, nullptr);
    // Corners move half a pixel up and left: 10 becomes 9.5, and the bottom edge at 20 + 40 = 60
    // becomes 59.5. The alpha of 128 ends up as 0x80 in the top byte of the diffuse colour.
    EXPECT_FLOAT_EQ(rect.vertices[0].x, 9.5f);
    EXPECT_FLOAT_EQ(rect.vertices[3].y, 59.5f);
    EXPECT_EQ(rect.vertices[0].diffuse, 0x8000FF00u);
    const auto& line = mDevice->draws[1];
    EXPECT_EQ(line.type, Primitive::LineStrip);
    EXPECT_EQ(line.drawMode, 2);
    // The strip has a third vertex, half a pixel past the line's end at x = 3.
    EXPECT_FLOAT_EQ(line.vertices[2].x, 3.5f);
}

TEST_F(D3DInterfaceTest, AFailingCallIsRecordedUntilTheSceneEnds) {
    ASSERT_TRUE(Attach(caps));
    mDevice->failures["DrawPrimitive"] = platform::DDERR_GENERIC;
    D3D().FillRect(Rect(0, 0, 4, 4), Color(1, 2, 3), 0);
    const std::string& error = mFixture.Display().GetLast3DError();
    // Finding the prefix at position 0 means that the text starts with it.
    EXPECT_EQ(error.rfind("DrawPrimitive (Rect): ", 0), 0u) << error;
    // The prefix is 22 characters long, so a longer text also describes the result code.
    EXPECT_GT(error.size(), 22u);
    D3D().EndScene();
    // The scripted failure is still in place; ending the scene is what clears the text.
    EXPECT_TRUE(mFixture.Display().GetLast3DError().empty());
}

TEST_F(D3DInterfaceTest, NothingIsDrawnWhileMinimisedOrWithoutARenderTarget) {
    ASSERT_TRUE(Attach(caps));
    mFixture.mApp.mSizeMinimized = true;
    D3D().FillRect(Rect(0, 0, 4, 4), Color(1, 2, 3), 0);
    // Lifted before the next failure is scripted, so that each cause has to stop the drawing by
    // itself.
    mFixture.mApp.mSizeMinimized = false;
    mDevice->failures["SetRenderTarget"] = platform::DDERR_SURFACELOST;
    D3D().FillRect(Rect(0, 0, 4, 4), Color(1, 2, 3), 0);
    EXPECT_TRUE(gRenderTargetFailed);
    EXPECT_TRUE(mDevice->draws.empty());
    mDevice->failures.clear();
    // No new Attach is needed: the next draw sets the render target again, clears the flag and is
    // recorded.
    D3D().FillRect(Rect(0, 0, 4, 4), Color(1, 2, 3), 0);
    EXPECT_FALSE(gRenderTargetFailed);
    EXPECT_EQ(mDevice->draws.size(), 1u);
}
