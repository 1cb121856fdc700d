#include "kavo/app/kavo_app_base.h"

#include "kavo/app/dd_interface.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/paths.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/window.h"

namespace Kavo {

KavoAppBase* gKavoApp = nullptr;

KavoAppBase::KavoAppBase()
{
    gKavoApp = this;
}

KavoAppBase::~KavoAppBase()
{
    delete mDDInterface;
    mDDInterface = nullptr;
    mMainWindow.reset();
    // Images that outlive the application must not reach back into it.
    {
        std::lock_guard lock(mDDInterfaceCritSect);
        for (MemoryImage* image : mMemoryImageSet)
            image->mApp = nullptr;
        mMemoryImageSet.clear();
    }
    if (gKavoApp == this)
        gKavoApp = nullptr;
}

void KavoAppBase::AddMemoryImage(MemoryImage* image)
{
    std::lock_guard lock(mDDInterfaceCritSect);
    mMemoryImageSet.insert(image);
}

void KavoAppBase::RemoveMemoryImage(MemoryImage* image)
{
    std::lock_guard lock(mDDInterfaceCritSect);
    mMemoryImageSet.erase(image);
    Remove3DData(image);
}

void KavoAppBase::Remove3DData(MemoryImage*) {}

void KavoAppBase::InitAppDataFolder()
{
    const std::string userFolder = platform::user_data_folder();
    if (userFolder.empty())
        return;
    SetAppDataFolder(RemoveTrailingSlash(platform::narrow_path(userFolder)) + "\\" + mCompanyName + "\\" +
                     mProductName + "\\");
}

size_t KavoAppBase::GetMemoryImageCount()
{
    std::lock_guard lock(mDDInterfaceCritSect);
    return mMemoryImageSet.size();
}

bool KavoAppBase::Is3DAccelerated() const
{
    return mDDInterface != nullptr && mDDInterface->mIs3D;
}

const NativeDisplay& KavoAppBase::GetNativeDisplay() const
{
    if (mDDInterface != nullptr && mDDInterface->mInitialized)
        return *mDDInterface;
    return mNativeDisplay;
}

void KavoAppBase::MakeWindow()
{
    if (mDDInterface != nullptr)
        mDDInterface->Cleanup();
    mMainWindow.reset();
    mMainWindow = std::make_unique<platform::Window>(platform::cp1251::wide_to_utf8(mWindowTitle), mWidth, mHeight, !mWindowed);
    if (mDDInterface == nullptr)
        mDDInterface = new DDInterface(this);
    mDisplayResult = InitDisplay();
}

int KavoAppBase::InitDisplay()
{
    return mDDInterface->Init(mMainWindow.get(), mWindowed);
}

} // namespace Kavo
