#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/memory_image.h"

namespace KavoTest {

// A test with an application object, so that images register as they do in the program.
class ImageTest : public ::testing::Test {
protected:
    Kavo::KavoAppBase mApp;

    static void Fill(Kavo::MemoryImage& image, int width, int height, uint32_t pixel) {
        std::vector<uint32_t> bits(static_cast<size_t>(width) * height, pixel);
        image.SetBits(bits.data(), width, height);
    }

    static uint32_t Pixel(Kavo::MemoryImage& image, int x, int y) {
        return image.GetBits()[static_cast<size_t>(y) * image.mWidth + x];
    }
};

} // namespace KavoTest
