/*
 * Keeps the use count of shared images in step with the references pointing at them. Refer takes a
 * count and Release gives it back; a count that reaches zero only raises a flag on the
 * application, and nothing is freed here.
 */
#include "kavo/graphics/shared_image.h"

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"

namespace Kavo {

SharedImageRef::SharedImageRef(const SharedImageRef& other) : mUnsharedImage(other.mUnsharedImage) {
    Refer(other.mSharedImage);
}

SharedImageRef::SharedImageRef(SharedImage* sharedImage) { Refer(sharedImage); }

SharedImageRef::~SharedImageRef() { Release(); }

SharedImageRef& SharedImageRef::operator=(const SharedImageRef& other) {
    if (&other != this) {
        SharedImage* sharedImage = other.mSharedImage;
        Release();
        Refer(sharedImage);
    }
    return *this;
}

void SharedImageRef::Release() {
    mUnsharedImage = nullptr;
    if (mSharedImage == nullptr)
        return;
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (mSharedImage->mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && gKavoApp != nullptr)
        gKavoApp->mCleanSharedImages = true;
    mSharedImage = nullptr;
}

void SharedImageRef::AssignShared(SharedImage* sharedImage) {
    Release();
    Refer(sharedImage);
}

void SharedImageRef::AssignUnshared(MemoryImage* image) {
    Release();
    mUnsharedImage = image;
}

MemoryImage* SharedImageRef::GetImage() const {
    if (mUnsharedImage != nullptr)
        return mUnsharedImage;
    // Converting DDImage to MemoryImage needs the full class from dd_image.h.
    return GetDDImage();
}

DDImage* SharedImageRef::GetDDImage() const { return mSharedImage != nullptr ? mSharedImage->mImage : nullptr; }

// Overwrites the pointer without giving back an earlier count, so an object already in use must
// call Release first.
void SharedImageRef::Refer(SharedImage* sharedImage) {
    mSharedImage = sharedImage;
    if (sharedImage != nullptr)
        sharedImage->mRefCount.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Kavo
