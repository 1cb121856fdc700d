#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <set>

#include "kavo/graphics/native_display.h"

namespace Kavo {

class MemoryImage;

// The framework's application object. So far it holds what the images need: the registry of live
// memory images with its lock, the display's pixel layout and the additive saturation table.
class KavoAppBase {
public:
    // Entry i is i below 256 and 255 from 256 to 511: additive drawing indexes it with
    // destination channel + contribution instead of testing for overflow.
    static constexpr std::array<uint8_t, 512> SaturationTable = [] {
        std::array<uint8_t, 512> table{};
        for (int i = 0; i < 512; ++i)
            table[i] = static_cast<uint8_t>(i < 256 ? i : 255);
        return table;
    }();

    KavoAppBase();
    KavoAppBase(const KavoAppBase&) = delete;
    KavoAppBase& operator=(const KavoAppBase&) = delete;
    virtual ~KavoAppBase();

    void AddMemoryImage(MemoryImage* image);
    void RemoveMemoryImage(MemoryImage* image);
    // Drops the image's texture data in the display's 3D interface; nothing without a display.
    void Remove3DData(MemoryImage* image);
    // No 3D path exists yet: the display always draws in software.
    bool Is3DAccelerated() const { return false; }

    const NativeDisplay& GetNativeDisplay() const { return mNativeDisplay; }
    size_t GetMemoryImageCount();

    // The display's lock: guards the set of memory images, which loading threads fill while the
    // main thread draws.
    std::recursive_mutex mDDInterfaceCritSect;
    std::set<MemoryImage*> mMemoryImageSet;
    bool mCleanSharedImages = false;

private:
    NativeDisplay mNativeDisplay;
};

// The one application of the process: set by its constructor, cleared by its destructor.
extern KavoAppBase* gKavoApp;

} // namespace Kavo
