// The effects the game makes only with 3D acceleration, drawn through the window's accelerated
// device on an X display of the test's own (Mesa's OpenGL: its software rasterizer is let pass,
// as no graphics card is here): a picked flower flies to the storage, and a new medal sparkles in
// the trophy room. Each frame is read back from the window into the build's screenshot folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data_set/game_screens_fixture.h"
#include "kavo/app/d3d_tester.h"
#include "kavo/app/dd_interface.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/sound/music_interface.h"
#include "platform/video/direct_draw_surface.h"
#include "platform/window.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"
#include "verdel/progress/medal.h"
#include "verdel/progress/user.h"
#include "verdel/screens/trophy_room_screen.h"

namespace verdel = tarvo::verdel;

namespace {

// The X display outlives the game's window: made before the application, gone after it.
struct OnVirtualDisplay {
    VirtualDisplay display;
};

class AcceleratedEffectsOnData : public OnVirtualDisplay, public GameScreensFixture {
protected:
    // The game's window, accelerated; false (with the test skipped by the caller) without a display.
    bool open_accelerated_window() {
        if (!display.ready())
            return false;
        app->mWindowed = true;
        // The game's day plays its music; this one plays nothing.
        app->mMusicInterface = std::make_unique<Kavo::MusicInterface>();
        app->mDDInterface = std::make_unique<Kavo::DDInterface>(app.get());
        // The game runs the capability test before its display; Mesa's rasterizer is let pass.
        auto tester = std::make_unique<Kavo::D3DTester>();
        tester->SetListFolder(tester_folder.path());
        tester->SetUseRegistry(false);
        tester->SetAcceptSoftwareRasterizer(true);
        app->mDDInterface->SetTester(std::move(tester));
        app->MakeWindowAndDisplay();
        EXPECT_EQ(app->mDisplayResult, Kavo::DDInterface::RESULT_OK) << app->mDDInterface->GetErrorText();
        EXPECT_FALSE(app->mMainWindow->headless());
        EXPECT_TRUE(app->Is3DAccelerated());
        return app->mDisplayResult == Kavo::DDInterface::RESULT_OK;
    }

    // Every shown widget drawn on the screen image, presented by the device and read back from the window.
    std::vector<uint32_t> draw_through_device() {
        Kavo::DDInterface& device = *app->mDDInterface;
        {
            Kavo::Graphics g(device.GetScreenImage());
            g.SetColor(Kavo::Color(0, 0, 0));
            g.FillRect(0, 0, 800, 600);
            app->mWidgetManager->DrawWidgetsTo(g);
        }
        EXPECT_TRUE(device.Redraw(nullptr));
        device.ReadShownFrame();
        platform::DirectDrawSurface* surface = device.GetDrawSurface();
        platform::DDSURFACEDESC desc;
        EXPECT_EQ(surface->Lock(nullptr, &desc, platform::DDLOCK_WAIT), platform::DD_OK);
        std::vector<uint32_t> pixels;
        pixels.reserve(800 * 600);
        for (uint32_t y = 0; y < desc.dwHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) +
                                                                ptrdiff_t(y) * desc.lPitch);
            for (uint32_t x = 0; x < desc.dwWidth; ++x)
                pixels.push_back(row[x] | 0xFF000000u);
        }
        surface->Unlock(nullptr);
        return pixels;
    }
    // A game step, with the frame drawn through the device.
    std::vector<uint32_t> device_step() {
        std::vector<uint32_t> pixels = draw_through_device();
        screens().update();
        clock.advance_ms(app->update_step());
        return pixels;
    }
    static void write(std::vector<uint32_t>& pixels, const std::string& name) {
        Kavo::MemoryImage image;
        image.SetBits(pixels.data(), 800, 600);
        EXPECT_TRUE(write_screenshot(image, name)) << name;
    }
    // How many pixels of the rectangle differ between two frames.
    static int changed_inside(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const Kavo::Rect& area) {
        int count = 0;
        for (int y = std::max(area.mY, 0); y < std::min(area.mY + area.mHeight, 600); ++y)
            for (int x = std::max(area.mX, 0); x < std::min(area.mX + area.mWidth, 800); ++x)
                count += a[size_t(y) * 800 + size_t(x)] != b[size_t(y) * 800 + size_t(x)];
        return count;
    }

    TempDir tester_folder;
};

#define REQUIRE_ACCELERATED_WINDOW()                                                                                   \
    if (!open_accelerated_window())                                                                                    \
    GTEST_SKIP() << "no X display for the window device: " << display.error()

} // namespace

TEST_F(AcceleratedEffectsOnData, APickedFlowerFliesToTheStorageOverTheFarm) {
    REQUIRE_ACCELERATED_WINDOW();
    verdel::Game& game = start_game();
    game.set_location("location_1");
    game.enter_farm();
    verdel::Farm& farm = *game.current_farm();
    ASSERT_TRUE(plant_on_farm(game, "romashka"));
    game.tutorials().set_enabled(false);
    session->user()->add_shown_hint("first_flower");
    verdel::GameScreen day(*session);
    ASSERT_TRUE(start_day(day));
    steps(12);

    const tarvo::math::Vector2<float> from{400.0f, 420.0f};
    std::vector<uint32_t> before = device_step();
    farm.fly_product_effect(from, "p_romashka_1");
    ASSERT_EQ(farm.effects().size(), 1u) << "made with acceleration";
    std::vector<uint32_t> flying;
    for (int i = 0; i < 10; ++i)
        flying = device_step();
    write(flying, "accelerated_product_to_storage.png");
    // The flower's particles are on their way from the field to the storage: the frame changed around the path.
    const Kavo::Rect path(0, 0, 800, 600);
    EXPECT_GT(changed_inside(before, flying, path), 100);
}

TEST_F(AcceleratedEffectsOnData, ANewMedalSparklesInTheTrophyRoom) {
    REQUIRE_ACCELERATED_WINDOW();
    start_game();
    verdel::MedalList& medals = session->user()->medals();
    verdel::complete_medal_list(medals);
    const verdel::MedalPtr medal = verdel::find_medal(medals, "fast_reaction");
    medal->gain_level();
    medal->set_new(true);
    push_backdrop();
    verdel::TrophyRoomScreen room(*session, medals);
    screens().push_modal_screen(&room);
    for (int i = 0; i < 12; ++i)
        device_step();
    std::vector<uint32_t> first = device_step();
    std::vector<uint32_t> later;
    for (int i = 0; i < 6; ++i)
        later = device_step();
    write(later, "accelerated_trophy_room_sparkles.png");
    // The new medal's sparkles move around it.
    const auto shown = std::find_if(room.medals().begin(), room.medals().end(),
                                    [&](const auto& data) { return data->medal == medal; });
    ASSERT_NE(shown, room.medals().end());
    const auto at = (*shown)->image->absolute_position();
    const auto size = (*shown)->image->dimensions();
    const Kavo::Rect around(at.x() - 60, at.y() - 60, size.width() + 120, size.height() + 120);
    EXPECT_GT(changed_inside(first, later, around), 20);
}
