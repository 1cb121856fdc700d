#include "kavo/app/kavo_app_base.h"

#include "kavo/graphics/memory_image.h"

namespace Kavo {

KavoAppBase* gKavoApp = nullptr;

KavoAppBase::KavoAppBase()
{
    gKavoApp = this;
}

KavoAppBase::~KavoAppBase()
{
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

size_t KavoAppBase::GetMemoryImageCount()
{
    std::lock_guard lock(mDDInterfaceCritSect);
    return mMemoryImageSet.size();
}

} // namespace Kavo
