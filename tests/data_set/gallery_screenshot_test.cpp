// The widget gallery on the built data set, run headless through the GUI
// layer's screen system: every button family in its four states, a dialog on
// a nine-piece frame, a tooltip and a burst of particles over the menu
// background. The picture is written as gallery.png into the build's
// "screenshots" folder for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "data_set/game_data.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/resources/resource_manager.h"
#include "vexlo/gui/static_particles.h"
#include "vexlo/resources/skin.h"
#include "vexlo/support/particle_fixtures.h"
#include "vexlo/support/screen_fixture.h"

using namespace tarvo::vexlo;

namespace {

const char* const kFamilies[] = {"big_green", "green", "orange", "red", "blue"};
const char* const kButtonStates[] = {"normal", "active", "selected", "disabled"};

uint32_t gallery_pixel(Kavo::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }
int red(uint32_t p) { return int(p >> 16 & 0xFF); }
int green(uint32_t p) { return int(p >> 8 & 0xFF); }
int blue(uint32_t p) { return int(p & 0xFF); }

// Text centred on x, its top at y.
void centred(Kavo::Graphics& g, Kavo::Font* font, const std::wstring& text, int x, int y) {
    g.SetFont(font);
    g.DrawString(text, x - font->StringWidth(text) / 2, y + font->GetAscent());
}

// The gallery screen: the skin path "root/gallery" gives its background and layout,
// the strings file its words.
class GalleryScreen : public BasicScreen {
public:
    explicit GalleryScreen(ScreenSystem& system) : BasicScreen(system, "root/gallery") {}

    // Where the state grid puts the picture of a family's state.
    static Kavo::Rect cell(int family, int state) {
        const auto origin = skin()->position("root/gallery/states");
        const auto step = skin()->offset("root/gallery/states");
        return Kavo::Rect(origin.x() + state * step.x(), origin.y() + family * step.y(), 0, 0);
    }

protected:
    void on_draw(Kavo::Graphics& g) override {
        Skin& main = *skin();
        Kavo::Font* heading = main.find_font("root/gallery/title/font");
        Kavo::Font* label = main.find_font("root/gallery/label/font");
        Kavo::Font* small = main.find_font("font_small");
        Kavo::Font* button = main.find_font("font_button");
        const auto title_at = main.position("root/gallery/title");
        g.SetColor(main.color("root/gallery/title"));
        centred(g, heading, main.text("root/gallery/@title"), title_at.x(), title_at.y());

        for (int f = 0; f < 5; ++f) {
            for (int s = 0; s < 4; ++s) {
                Kavo::Image* image = main.find_image(std::string("buttons/") + kFamilies[f] + "/" + kButtonStates[s]);
                const Kavo::Rect at = cell(f, s);
                const int width = f == 0 ? 150 : image->GetWidth(); // the big one shown at the others' width
                const int height = f == 0 ? 46 : image->GetHeight();
                g.DrawImageStretched(image, at.mX, at.mY, width, height);
                g.SetColor(s == 3 ? Kavo::Color(224, 220, 212) : Kavo::Color(255, 255, 255));
                centred(g, button, f == 0 ? L"Play" : L"Button", at.mX + width / 2, at.mY + (s == 2 ? 11 : 9));
                if (f == 4) {
                    g.SetColor(main.color("root/gallery/label"));
                    centred(g, small, main.text(std::string("root/gallery/@") + kButtonStates[s]), at.mX + width / 2,
                            at.mY + height + 4);
                }
            }
        }

        const auto dialog_at = main.position("root/gallery/dialog");
        const auto dialog_size = main.dimensions("root/gallery/dialog");
        g.DrawImageBox(Kavo::Rect(dialog_at.x(), dialog_at.y(), dialog_size.width(), dialog_size.height()),
                       main.find_image("root/gallery/dialog"));
        g.SetColor(main.color("root/gallery/label"));
        centred(g, heading, main.text("root/gallery/@dialog_title"), dialog_at.x() + dialog_size.width() / 2,
                dialog_at.y() + 28);
        g.SetFont(label);
        // The strings file breaks lines with a backslash and an n, as the text spots read it.
        std::wstring text = main.text("root/gallery/@dialog_text");
        int line_y = dialog_at.y() + 84;
        for (size_t at = 0; at != std::wstring::npos; line_y += 24) {
            const size_t end = text.find(L"\\n", at);
            g.WriteString(text.substr(at, end - at), dialog_at.x() + 40, line_y);
            at = end == std::wstring::npos ? end : end + 2;
        }
        Kavo::Image* ok = main.find_image("buttons/green/normal");
        const int ok_x = dialog_at.x() + (dialog_size.width() - ok->GetWidth()) / 2;
        const int ok_y = dialog_at.y() + dialog_size.height() - ok->GetHeight() - 26;
        g.DrawImage(ok, ok_x, ok_y);
        g.SetColor(Kavo::Color(255, 255, 255));
        centred(g, button, L"OK", ok_x + ok->GetWidth() / 2, ok_y + 9);

        const auto tip_at = main.position("root/gallery/tooltip");
        const auto tip_size = main.dimensions("root/gallery/tooltip");
        g.DrawImageBox(Kavo::Rect(tip_at.x(), tip_at.y(), tip_size.width(), tip_size.height()),
                       main.find_image("root/gallery/tooltip"));
        g.SetColor(main.color("root/gallery/label"));
        centred(g, label, main.text("root/gallery/@tooltip"), tip_at.x() + tip_size.width() / 2, tip_at.y() + 12);
    }
};

} // namespace

TEST(GalleryScreenshot, ShowsEveryButtonStateADialogATooltipAndAParticleBurst) {
    GameData data;
    ASSERT_NO_THROW(skin()->load_resources("Common"));
    ScreenFixture screens;
    seed_particles(1); // else the burst's emitter seeds it from the clock and its sparks land anywhere

    GalleryScreen gallery(screens.system);
    StaticParticles particles(gallery.control());
    particles.set_dimensions({800, 600});
    const auto burst_at = skin()->position("root/gallery/burst");
    ParticleEmitter* burst = particles.spawn_effect(skin()->find_image("particles/sparkle"),
                                                    common_skin()->particle_description("root/particles/sparkle_burst"),
                                                    float(burst_at.x()), float(burst_at.y()));
    ASSERT_NE(burst, nullptr);
    screens.system.push_screen(&gallery);
    for (int step = 0; step < 8; ++step) {
        screens.step();
        particles.update(0.033f);
    }
    EXPECT_GT(burst->particle_count(), 10);

    Kavo::MemoryImage frame;
    frame.Create(800, 600);
    {
        Kavo::Graphics g(&frame);
        screens.widgets.DrawWidgetsTo(g);
    }
    ASSERT_TRUE(write_screenshot(frame, "gallery.png"));

    // The sky of the background at the top left; cream paper in the dialog's middle.
    EXPECT_GT(blue(gallery_pixel(frame, 4, 4)), 200);
    const auto dialog_at = skin()->position("root/gallery/dialog");
    const uint32_t paper = gallery_pixel(frame, dialog_at.x() + 150, dialog_at.y() + 60);
    EXPECT_GT(red(paper), 230);
    EXPECT_GT(green(paper), 220);
    // The four states of a family read differently at the middle of the face.
    for (int f = 1; f < 5; ++f)
        for (int s = 1; s < 4; ++s) {
            const Kavo::Rect a = GalleryScreen::cell(f, 0), b = GalleryScreen::cell(f, s);
            EXPECT_NE(gallery_pixel(frame, a.mX + 10, a.mY + 30), gallery_pixel(frame, b.mX + 10, b.mY + 30))
                << kFamilies[f] << " " << kButtonStates[s] << " looks like normal";
        }
    // The burst brightens the sky around its centre.
    int bright = 0;
    for (int y = burst_at.y() - 40; y < burst_at.y() + 80; ++y)
        for (int x = burst_at.x() - 60; x < burst_at.x() + 60; ++x)
            bright +=
                red(gallery_pixel(frame, x, y)) > 240 && green(gallery_pixel(frame, x, y)) > 200 && blue(gallery_pixel(frame, x, y)) < 200;
    EXPECT_GT(bright, 20);
}
