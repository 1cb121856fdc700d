#include "kavo/app/kavo_app_base.h"

#include <vector>

#include "kavo/app/dd_interface.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/paths.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/sound/bass_music_interface.h"
#include "kavo/sound/fmod_music_interface.h"
#include "kavo/sound/sound_manager.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "platform/window.h"

namespace Kavo {

KavoAppBase* gKavoApp = nullptr;

KavoAppBase::KavoAppBase()
{
    gKavoApp = this;
    mConstructionTick = platform::tick_count();
    mResourceManager = new ResourceManager(this);
}

KavoAppBase::~KavoAppBase()
{
    // Resources first: they hand their sounds back to the sound manager and their images to the
    // shared-image map.
    delete mResourceManager;
    mResourceManager = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;
    delete mMusicInterface;
    mMusicInterface = nullptr;
    // Shared images go while the display and the image registry they use still exist.
    for (auto& entry : mSharedImageMap)
        delete entry.second.mImage;
    mSharedImageMap.clear();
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

SharedImageRef KavoAppBase::GetSharedImage(const std::string& fileName, const std::string& variant,
                                           bool* createdNow)
{
    const auto fold = [](const std::string& text) {
        std::string out(text);
        for (char& c : out)
            c = platform::fold_case_cp1251(c);
        return out;
    };
    SharedImageRef ref;
    bool inserted = false;
    {
        std::lock_guard lock(mDDInterfaceCritSect);
        const auto [entry, isNew] = mSharedImageMap.try_emplace(std::make_pair(fold(fileName), fold(variant)));
        ref.AssignShared(&entry->second);
        inserted = isNew;
    }
    if (createdNow != nullptr)
        *createdNow = inserted;
    if (inserted)
        ref.mSharedImage->mImage =
            !fileName.empty() && fileName[0] == '!' ? new DDImage(mDDInterface) : GetImage(fileName, false);
    return ref;
}

void KavoAppBase::CleanSharedImages()
{
    std::lock_guard lock(mDDInterfaceCritSect);
    if (!mCleanSharedImages)
        return;
    for (auto it = mSharedImageMap.begin(); it != mSharedImageMap.end();) {
        if (it->second.mRefCount == 0) {
            delete it->second.mImage;
            it = mSharedImageMap.erase(it);
        } else {
            ++it;
        }
    }
    mCleanSharedImages = false;
}

DDImage* KavoAppBase::GetImage(const std::string& fileName, bool commitBits)
{
    std::unique_ptr<ImageLib::Image> loaded = ImageLib::GetImage(fileName, true);
    if (!loaded)
        return nullptr;
    auto* image = new DDImage(mDDInterface);
    image->SetBits(loaded->GetBits(), loaded->GetWidth(), loaded->GetHeight(), commitBits);
    image->mFilePath = fileName;
    return image;
}

DDImage* KavoAppBase::CopyImage(MemoryImage* image)
{
    auto* copy = new DDImage(mDDInterface);
    if (!image->mColorTable) {
        copy->SetBits(image->GetBits(), image->GetWidth(), image->GetHeight());
        return copy;
    }
    // Read through the palette: GetBits would turn the source back into 32-bit pixels. The copy
    // is palettised as its source was.
    std::vector<uint32_t> bits(image->GetPixelCount());
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = image->mColorTable[image->mColorIndices[i]];
    copy->SetBits(bits.data(), image->GetWidth(), image->GetHeight());
    copy->Palletize();
    return copy;
}

void KavoAppBase::Popup(const std::string& text)
{
    BeginPopup();
    platform::message_box(text, "FATAL ERROR", platform::MB_OK | platform::MB_ICONERROR);
    EndPopup();
}

void KavoAppBase::BeginPopup()
{
    mPopupShown = true;
}

void KavoAppBase::EndPopup()
{
    mPopupShown = false;
}

void KavoAppBase::UpdateFrames()
{
    ++mUpdateCount;
    CleanSharedImages();
    if (mMusicInterface != nullptr)
        mMusicInterface->Update();
}

MusicInterface* KavoAppBase::CreateMusicInterface()
{
    if (mNoSound)
        return new MusicInterface();
    if (mUseFMod)
        return new FModMusicInterface(mMainWindow.get());
    return new BassMusicInterface(mMainWindow.get());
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
