#pragma once
// What an image is, on the blit paths: a plain memory image or surface image is known by its type alone, where
// a dynamic_cast costs as much as a glyph's rows. Images of other classes take the cast.
#include <typeinfo>

#include "kavo/graphics/dd_image.h"

namespace Kavo {

// The memory image an image is, or null.
inline MemoryImage* AsMemoryImage(Image* image) {
    if (typeid(*image) == typeid(MemoryImage) || typeid(*image) == typeid(DDImage))
        return static_cast<MemoryImage*>(image);
    return dynamic_cast<MemoryImage*>(image);
}

// The surface image an image is, or null.
inline DDImage* AsDDImage(Image* image) {
    if (typeid(*image) == typeid(MemoryImage))
        return nullptr;
    if (typeid(*image) == typeid(DDImage))
        return static_cast<DDImage*>(image);
    return dynamic_cast<DDImage*>(image);
}

} // namespace Kavo
