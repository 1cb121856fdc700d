/*
 * Checks how a renderer's name is classed as software or hardware drawing, and which adapter is
 * described when there is no window to ask.
 */
#include "platform/video/render_adapter.h"

#include <gtest/gtest.h>

namespace {

// The word LLVM alone must not decide: the Radeon row contains "LLVM 15.0.6" and is still a card,
// while llvmpipe is software. Letter case makes no difference, and an empty name counts as
// hardware.
TEST(RenderAdapter, RasterizersOnTheProcessorAreToldFromGraphicsCards) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::IsSoftwareRasterizerName(c.renderer), c.software) << c.renderer;
}

// Without a window (or headless) only SDL's own renderer draws, which is software.
TEST(RenderAdapter, WithoutAWindowTheAdapterIsSdlsSoftwareRenderer) {
    const platform::RenderAdapter adapter = platform::DescribeRenderAdapter(nullptr);
    EXPECT_EQ(adapter.description, "SDL software renderer");
    EXPECT_TRUE(adapter.software);
    EXPECT_EQ(adapter.driver, "");
}

} // namespace
