/*
 * Keeps a sprite sheet's delays and completes its timing: Compute first settles how many steps are
 * played, then fills in their delays and adds them up.
 */
#include "kavo/graphics/anim_info.h"

namespace Kavo {

void AnimInfo::SetPerFrameDelay(int frame, int delay) {
    if (frame < 0)
        return;
    // Skipped frames get 0, which Compute later replaces with mFrameDelay.
    if (static_cast<int>(mPerFrameDelay.size()) < frame + 1)
        mPerFrameDelay.resize(frame + 1, 0);
    mPerFrameDelay[frame] = delay;
}

void AnimInfo::Compute(int frameCount, int beginFrameTime, int endFrameTime) {
    mNumCels = frameCount > 0 ? frameCount : 1;
    if (mFrameDelay <= 0)
        mFrameDelay = 1;

    if (mAnimType == AnimPingPong && mNumCels > 1) {
        // The turning cells are not repeated: 0 1 .. n-1 n-2 .. 1.
        mFrameMap.clear();
        for (int i = 0; i < mNumCels; ++i)
            mFrameMap.push_back(i);
        for (int i = mNumCels - 2; i >= 1; --i)
            mFrameMap.push_back(i);
    }
    // From here mNumCels counts played steps, not cells: four ping-pong cells map to 0 1 2 3 2 1,
    // so it becomes 6 and the end delay goes to step 5.
    if (!mFrameMap.empty())
        mNumCels = static_cast<int32_t>(mFrameMap.size());

    if (beginFrameTime > 0)
        SetPerFrameDelay(0, beginFrameTime);
    if (endFrameTime > 0)
        SetPerFrameDelay(mNumCels - 1, endFrameTime);

    if (mPerFrameDelay.empty()) {
        mTotalAnimTime = mFrameDelay * mNumCels;
    } else {
        mPerFrameDelay.resize(mNumCels, 0);
        mTotalAnimTime = 0;
        for (int32_t& delay : mPerFrameDelay) {
            if (delay < 1)
                delay = mFrameDelay;
            mTotalAnimTime += delay;
        }
    }
    if (!mFrameMap.empty())
        mFrameMap.resize(mNumCels);
}

} // namespace Kavo
