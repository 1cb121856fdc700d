/*
 * Checks cel rectangles, outline and scan-line drawing, copying and animation timing without a
 * display. The drawing test overrides FillRect, where outlines and scan lines end up, and compares
 * the recorded rectangles in order. For AnimInfo the fields are set first, then Compute turns the
 * cel count and the begin and end delays into the frame map, per-frame delays and total time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kavo/graphics/image.h"

using namespace Kavo;

namespace {

class DrawCountingImage : public Image {
public:
    std::vector<Rect> mFills;
    void FillRect(const Rect& rect, const Color&, int) override { mFills.push_back(rect); }
};

} // namespace

TEST(Image, DefaultsAndCells) {
    Image image;
    EXPECT_EQ(image.GetCelWidth(), 0);
    EXPECT_EQ(image.GetCelHeight(), 0);
    image.mWidth = 100;
    image.mHeight = 30;
    image.mNumCols = 3;
    image.mNumRows = 2;
    // Cel sizes are whole divisions, 100 / 3 = 33 and 30 / 2 = 15, so column 2 starts at 66 and
    // the last pixel column belongs to no cel.
    EXPECT_EQ(image.GetCelRect(2, 1), Rect(66, 15, 33, 15));
}

TEST(Image, DrawRectAndScanLinesUseFillRect) {
    DrawCountingImage image;
    image.DrawRect(Rect(1, 2, 0, 0), Color::White, 0);
    const std::vector<Rect> outline = {{1, 2, 1, 1}, {1, 2, 1, 1}, {1, 3, 1, -1}, {1, 3, 1, -1}};
    EXPECT_EQ(image.mFills, outline);

    image.mFills.clear();
    image.DrawRect(Rect(0, 0, 4, 3), Color::White, 0);
    // A width of 4 paints 5 pixels, both ends included. The sides start one row down and are 3 - 1
    // = 2 high, so no corner is painted twice; at size 0 that height becomes -1.
    const std::vector<Rect> box = {{0, 0, 5, 1}, {0, 3, 5, 1}, {0, 1, 1, 2}, {4, 1, 1, 2}};
    EXPECT_EQ(image.mFills, box);

    image.mFills.clear();
    const Span spans[] = {{7, 2, 5}, {8, 1, 3}};
    image.FillScanLines(spans, 2, Color::White, 0);
    const std::vector<Rect> lines = {{2, 7, 5, 1}, {1, 8, 3, 1}};
    EXPECT_EQ(image.mFills, lines);
}

TEST(Image, CopyDeepCopiesAnimation) {
    Image image;
    image.mFilePath = "images\\hero";
    image.mWidth = 8;
    image.mDrawn = true;
    image.mAnimInfo = std::make_unique<AnimInfo>();
    image.mAnimInfo->mFrameDelay = 7;
    Image copy(image);
    EXPECT_EQ(copy.mFilePath, "images\\hero");
    EXPECT_EQ(copy.mWidth, 8);
    EXPECT_FALSE(copy.mDrawn);
    ASSERT_TRUE(copy.mAnimInfo);
    EXPECT_NE(copy.mAnimInfo.get(), image.mAnimInfo.get());
    EXPECT_EQ(copy.mAnimInfo->mFrameDelay, 7);
}

TEST(AnimInfo, ComputeMapsAndDelays) {
    AnimInfo pingPong;
    pingPong.mAnimType = AnimInfo::AnimPingPong;
    pingPong.Compute(4, 0, 0);
    // The way back leaves out both end frames, which gives 2 * 4 - 2 = 6 cels.
    EXPECT_EQ(pingPong.mFrameMap, (std::vector<int32_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(pingPong.mNumCels, 6);
    EXPECT_EQ(pingPong.mTotalAnimTime, 6);

    AnimInfo single;
    single.mAnimType = AnimInfo::AnimPingPong;
    single.Compute(1, 0, 0);
    EXPECT_TRUE(single.mFrameMap.empty());
    EXPECT_EQ(single.mNumCels, 1);

    AnimInfo perFrame;
    perFrame.mFrameDelay = 2;
    perFrame.SetPerFrameDelay(0, 5);
    perFrame.Compute(3, 0, 0);
    EXPECT_EQ(perFrame.mPerFrameDelay, (std::vector<int32_t>{5, 2, 2}));
    EXPECT_EQ(perFrame.mTotalAnimTime, 9);

    AnimInfo beginEnd;
    beginEnd.mFrameDelay = 4;
    beginEnd.Compute(3, 7, 9);
    EXPECT_EQ(beginEnd.mPerFrameDelay, (std::vector<int32_t>{7, 4, 9}));
    EXPECT_EQ(beginEnd.mTotalAnimTime, 20);

    AnimInfo fixed;
    fixed.mFrameDelay = 0;
    fixed.Compute(0, 0, 0);
    EXPECT_EQ(fixed.mNumCels, 1);
    EXPECT_EQ(fixed.mFrameDelay, 1);
}
