#pragma once
// Images that many users share: the application loads one per file name and
// variant (KavoAppBase::GetSharedImage), each reference counts a user, and the
// application frees the images nobody references at its next update.
#include <atomic>
#include <cstdint>

namespace Kavo {

class DDImage;
class MemoryImage;

class SharedImage {
public:
    DDImage* mImage = nullptr; // owned by the application's map of shared images
    // Atomic: references are taken and dropped on loading threads as well as the main thread.
    std::atomic<int32_t> mRefCount{0};
};

// A counted reference to a shared image, or an image that a user holds through the same type
// without sharing it (not owned).
class SharedImageRef {
public:
    SharedImageRef() = default;
    // Refers to the other's shared image and takes its unshared image.
    SharedImageRef(const SharedImageRef& other);
    explicit SharedImageRef(SharedImage* sharedImage);
    ~SharedImageRef();

    // Refers to the other's shared image; the other's unshared image is not taken.
    SharedImageRef& operator=(const SharedImageRef& other);
    // Forgets both images. The last reference to a shared image sets the application's
    // clean-shared-images flag; the image stays until the application's clean-up.
    void Release();
    void AssignShared(SharedImage* sharedImage);
    void AssignUnshared(MemoryImage* image);

    // The unshared image when set, else the shared one, else null.
    MemoryImage* GetImage() const;
    operator MemoryImage*() const { return GetImage(); }
    // The shared image alone, or null.
    DDImage* GetDDImage() const;

    SharedImage* mSharedImage = nullptr;
    MemoryImage* mUnsharedImage = nullptr;

private:
    void Refer(SharedImage* sharedImage);
};

} // namespace Kavo
