/*
 * Opens a display, hands it a Direct3D interface whose factory builds recording devices, and keeps
 * raw pointers so that tests still reach the interface and its device after ownership has moved
 * on.
 */
#pragma once
// A display with a Direct3D interface of its own over a recording device.
#include "display_fixture.h"

#include "kavo/app/d3d_interface.h"
#include "platform/video/recording_render_device.h"

namespace KavoTest {

struct D3DFixture : ::testing::Test {
    D3DFixture() {
        mFixture.Open();
        auto d3d = std::make_unique<Kavo::D3DInterface>(&mFixture.Display());
        d3d->SetDeviceFactory([this](platform::Window*, int, int) {
            auto device = std::make_unique<platform::RecordingRenderDevice>();
            device->caps = mCaps;
            mDevice = device.get();
            return device;
        });
        mD3D = d3d.get();
        mFixture.Display().SetD3DInterface(std::move(d3d));
    }
    bool Attach(const platform::DeviceCaps& caps) {
        // Stored first, because the factory copies mCaps into the device when it runs.
        mCaps = caps;
        return mD3D->Attach();
    }
    Kavo::D3DInterface& D3D() { return *mD3D; }

    platform::DeviceCaps mCaps;
    DisplayFixture mFixture;
    Kavo::D3DInterface* mD3D = nullptr;
    // Not owned; points to the device the factory built last.
    platform::RecordingRenderDevice* mDevice = nullptr;
};

} // namespace KavoTest
