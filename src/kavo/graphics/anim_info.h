#pragma once

#include <cstdint>
#include <vector>

namespace Kavo {

// Animation information of a sprite-sheet image; the image never picks frames by time itself.
class AnimInfo {
public:
    enum AnimType : int32_t {
        AnimNone = 0,
        AnimOnce = 1,
        AnimPingPong = 2,
        AnimLoop = 3
    };

    int32_t mAnimType = AnimNone;
    int32_t mFrameDelay = 1;
    int32_t mNumCels = 1;
    std::vector<int32_t> mPerFrameDelay;
    std::vector<int32_t> mFrameMap;
    int32_t mTotalAnimTime = 0;

    void SetPerFrameDelay(int frame, int delay);
    // Finishes the information for frameCount cells: ping-pong map, begin and end delays, total time.
    void Compute(int frameCount, int beginFrameTime, int endFrameTime);
};

} // namespace Kavo
