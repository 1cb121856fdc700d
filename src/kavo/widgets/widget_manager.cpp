#include "kavo/widgets/widget_manager.h"

namespace Kavo {

WidgetManager::WidgetManager(KavoAppBase* app) : mApp(app) {}

WidgetManager::~WidgetManager() = default;

void WidgetManager::SetScreenRects(const Rect& dest, const Rect& source)
{
    mWidth = dest.mWidth + 2 * dest.mX;
    mHeight = dest.mHeight + 2 * dest.mY;
    mMouseDestRect = dest;
    mMouseSourceRect = source;
}

void WidgetManager::RemapMouse(int& x, int& y) const
{
    if (mMouseSourceRect.mWidth == 0 || mMouseSourceRect.mHeight == 0)
        return;
    x = (x - mMouseSourceRect.mX) * mMouseDestRect.mWidth / mMouseSourceRect.mWidth + mMouseDestRect.mX;
    y = (y - mMouseSourceRect.mY) * mMouseDestRect.mHeight / mMouseSourceRect.mHeight + mMouseDestRect.mY;
}

bool WidgetManager::UpdateFrame()
{
    ++mUpdateCnt;
    return mDirty;
}

bool WidgetManager::UpdateFrameF(float /*fraction*/)
{
    return mDirty;
}

bool WidgetManager::DrawScreen()
{
    // No top-level widget can be dirty in an empty tree.
    return false;
}

void WidgetManager::MarkAllDirty()
{
    mDirty = true;
}

void WidgetManager::GotFocus()
{
    mHasFocus = true;
}

void WidgetManager::LostFocus()
{
    if (!mHasFocus)
        return;
    mActualDownButtons = 0;
    for (int key = 0; key < static_cast<int>(mKeyDown.size()); ++key)
        if (mKeyDown[key])
            KeyUp(key);
    mHasFocus = false;
}

void WidgetManager::DoMouseUps()
{
    mDownButtons = 0;
}

bool WidgetManager::KeyDown(int key)
{
    if (key >= 0 && key < static_cast<int>(mKeyDown.size()))
        mKeyDown[key] = true;
    return true;
}

bool WidgetManager::KeyUp(int key)
{
    if (key >= 0 && key < static_cast<int>(mKeyDown.size()))
        mKeyDown[key] = false;
    return true;
}

} // namespace Kavo
