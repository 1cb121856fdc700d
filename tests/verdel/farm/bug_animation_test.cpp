// The shared direction images of pests: five loaded, three mirrored, cached per kind.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "verdel/farm/bug_animation_selecter.h"
#include "verdel/model/resource_manager.h"
#include "verdel/support/pest_fixture.h"

using tarvo::verdel::BugAnimationSelecter;

namespace {

struct BugAnimations : PestFixture {
    // The cached picture of the file, painted with a pixel per place.
    Kavo::DDImage* painted(const std::string& file, int width, int height) {
        app.image_files[file] = {width, height};
        Kavo::DDImage* image = tarvo::verdel::ResourceManager::instance()->image("bugs", file);
        uint32_t* bits = image->GetBits();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[y * width + x] = 0xFF000000u | uint32_t(y << 8 | x);
        image->BitsChanged();
        return image;
    }
    static uint32_t pixel(Kavo::Image* image, int x, int y) {
        auto* memory = dynamic_cast<Kavo::MemoryImage*>(image);
        return memory->GetBits()[y * memory->GetWidth() + x];
    }
    int requests_of(const std::string& part) const {
        return int(std::count_if(app.image_requests.begin(), app.image_requests.end(),
                                 [&](const std::string& name) { return name.find(part) != std::string::npos; }));
    }
};

} // namespace

TEST_F(BugAnimations, LeftSidesAreMirroredRightSidesWithTheirCelsReversed) {
    managers.set_common("root/bugs/beetle/anims/move", "anim_cols", "3");
    Kavo::DDImage* right = painted("data/bugs/beetle/move/right", 6, 2); // three cels of 2 x 2
    BugAnimationSelecter selecter("move");
    const std::vector<Kavo::Image*>& images = selecter.animations("beetle", "beetle");
    ASSERT_EQ(images.size(), 8u);
    EXPECT_EQ(images[1], right);
    Kavo::Image* left = images[0];
    ASSERT_NE(left, nullptr);
    ASSERT_NE(left, right);
    EXPECT_EQ(left->mNumCols, 3);
    EXPECT_EQ(right->mNumCols, 3);
    // The mirror is drawn onto transparent black, as any picture would be.
    Kavo::MemoryImage drawn;
    drawn.Create(6, 2);
    drawn.Clear();
    Kavo::Graphics(&drawn).DrawImage(right, 0, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(pixel(left, x, y), pixel(&drawn, 5 - x, y)) << x << ", " << y;
    // The first cel of "left" is the mirror of the last cel of "right".
    EXPECT_EQ(pixel(left, 0, 0), pixel(&drawn, 5, 0));
    EXPECT_NE(pixel(left, 0, 0), pixel(&drawn, 1, 0));
    for (const int mirrored : {4, 6})
        EXPECT_NE(images[size_t(mirrored)], nullptr);
    EXPECT_EQ(requests_of("/left"), 0); // never read

    managers.set_common("root/bugs/beetle/anims/move", "anim_rows", "2"); // the grid stays bound
    EXPECT_EQ(left->mNumRows, 2);
    EXPECT_EQ(images[3]->mNumRows, 2);
}

TEST_F(BugAnimations, AKindIsLoadedOnceWhateverFolderIsAskedLater) {
    BugAnimationSelecter selecter("stand");
    EXPECT_FALSE(selecter.has_kind("beetle"));
    const std::vector<Kavo::Image*> first = selecter.animations("beetle", "beetle");
    EXPECT_TRUE(selecter.has_kind("beetle"));
    const int requests = int(app.image_requests.size());
    EXPECT_EQ(selecter.animations("beetle", "krot"), first);
    EXPECT_EQ(int(app.image_requests.size()), requests);
    EXPECT_EQ(requests_of("data/bugs/krot"), 0);
}

TEST_F(BugAnimations, AMissingPictureLeavesItsSlotsEmpty) {
    app.image_files.erase("data/bugs/beetle/eat/right");
    BugAnimationSelecter selecter("eat");
    const std::vector<Kavo::Image*>& images = selecter.animations("beetle", "beetle");
    EXPECT_EQ(images[1], nullptr);
    EXPECT_EQ(images[0], nullptr); // its mirror
    EXPECT_NE(images[5], nullptr);
    EXPECT_NE(images[4], nullptr);
    const int requests = int(app.image_requests.size());
    selecter.animations("beetle", "beetle");
    EXPECT_EQ(int(app.image_requests.size()), requests); // reported and tried once
}

TEST_F(BugAnimations, AKindsSettingsAreReadOnceAndFollowTheirProperties) {
    const std::string path = "root/bugs/beetle/anims/move";
    managers.set_common(path, "play_time", "2.5");
    BugAnimationSelecter selecter("move");
    const tarvo::verdel::AnimationSettings& settings = selecter.settings("beetle");
    EXPECT_FLOAT_EQ(settings.play_time, 2.5f);
    EXPECT_TRUE(settings.loop);
    EXPECT_FALSE(settings.additive);
    EXPECT_EQ(&selecter.settings("beetle"), &settings); // every pest of the kind shares it
    // Missing values were added with their defaults, and later changes reach the shared reading.
    EXPECT_NE(managers.common().find_properties(path)->own_property("loop"), nullptr);
    managers.set_common(path, "additive", "true");
    managers.set_common(path, "play_time", "0.5");
    EXPECT_TRUE(settings.additive);
    EXPECT_FLOAT_EQ(settings.play_time, 0.5f);
}

// The mirror of pixels of every alpha, at widths with and without a tail past the four-pixel steps, and of
// a palettised picture: each is the picture drawn onto transparent black, reversed.
TEST(MirroredImage, IsThePictureDrawnOntoTransparentBlackAndReversed) {
    Kavo::KavoAppBase app;
    for (const int width : {1, 4, 7, 13}) {
        for (const bool palettised : {false, true}) {
            const int height = 3;
            std::vector<uint32_t> bits(size_t(width * height));
            for (size_t i = 0; i < bits.size(); ++i)
                bits[i] = palettised ? (i % 3 == 0 ? 0u : 0xFF000000u | uint32_t(i * 40503u))
                                     : uint32_t(i * 2654435761u) ^ uint32_t(i * 37 % 256) << 24;
            Kavo::MemoryImage picture;
            picture.SetBits(bits.data(), width, height);
            if (palettised)
                ASSERT_TRUE(picture.Palletize());
            Kavo::MemoryImage drawn;
            drawn.Create(width, height);
            Kavo::Graphics(&drawn).DrawImage(&picture, 0, 0);
            const std::shared_ptr<Kavo::MemoryImage> mirror = tarvo::verdel::make_mirrored_image(picture);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(mirror->GetBits()[y * width + x], drawn.GetBits()[y * width + width - 1 - x])
                        << width << " wide, palettised " << palettised << ", at " << x << ", " << y;
        }
    }
}
