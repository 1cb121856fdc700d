#include "kavo/graphics/blit_clip.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Kavo {

void ReportUnclippedCall(const char* operation) {
    std::fprintf(stderr, "%s: rectangle or position outside the image\n", operation);
    std::abort();
}

bool ClampBltAtEdges(int x, int y, const Rect& srcRect, int srcWidth, int srcHeight, int destWidth, int destHeight,
                     BltClip& out) {
    // First the source rectangle inside the source, moving the position with its left and top edges.
    Rect src = ClampToImage(srcRect, srcWidth, srcHeight);
    if (src.mWidth <= 0)
        return false;
    long long dx = static_cast<long long>(x) + (src.mX - srcRect.mX);
    long long dy = static_cast<long long>(y) + (src.mY - srcRect.mY);
    // Then the destination: a negative position drops source columns and rows on the left and top.
    long long cutX = std::max<long long>(0, -dx);
    long long cutY = std::max<long long>(0, -dy);
    long long w = std::min<long long>(src.mWidth - cutX, destWidth - (dx + cutX));
    long long h = std::min<long long>(src.mHeight - cutY, destHeight - (dy + cutY));
    if (w <= 0 || h <= 0)
        return false;
    out.mX = static_cast<int>(dx + cutX);
    out.mY = static_cast<int>(dy + cutY);
    out.mSrc = Rect(static_cast<int>(src.mX + cutX), static_cast<int>(src.mY + cutY), static_cast<int>(w),
                    static_cast<int>(h));
    return true;
}

} // namespace Kavo
