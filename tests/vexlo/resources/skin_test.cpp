/*
 * Checks Skin, which flattens an XML file into key paths and reads typed values, texts, images,
 * animation data and particle descriptions from them. The fixture writes a skin and a strings file
 * into a temporary folder, points the data folder there and installs property managers. A typed
 * read goes through the language property manager: the first read leaves a property behind and
 * later reads take that property, so the order of reads within a test matters. The data folder and
 * the list of missing texts are shared beyond a single Skin.
 */
#include "vexlo/resources/skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/resources/xml_parser.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "tarvo/log_file_buf.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/missing_texts.h"
#include "vexlo/support/attribute_form_documents.h"
#include "vexlo/support/installed_property_managers.h"

using namespace tarvo::vexlo;
using tarvo::math::Dimensions2;
using tarvo::math::Point2;

namespace {

// Several values are malformed on purpose of the checks below: the panel's position has no comma
// and reads as (10, 0), while c has three numbers for a pair and two for a colour and falls back
// to (0, 0) and opaque black.
const char* const skin_xml = R"(<?xml version="1.0"?>
<root version="3">
  <panel width="120" position="10 20" flag="TRUE" one="1" speed="1.5" bad="1.5x">
    <a position="10,20" color="255,0,0"/>
    <b position="10, 20" color="255,0,0,128"/>
    <c position="1,2,3" color="255,0"/>
    <title>Panel   title</title>
  </panel>
  <effects psi="short.psi"/>
</root>)";

// The placeholder occurs twice, so the text check can tell replacing every occurrence from
// replacing the first.
const char* const strings_xml = R"(<root><app title="The farm" count="%count% left, %count% more"/></root>)";

// An application whose image reader counts its reads and knows only "data/known.png".
class ReadingApp : public Kavo::KavoAppBase {
public:
    Kavo::DDImage* GetImage(const std::string& fileName, bool commitBits, int32_t) override {
        // Noted before the name is checked, so failed reads are counted too.
        reads.push_back(fileName);
        if (fileName != "data/known.png")
            return nullptr;
        auto* image = new Kavo::DDImage(mDDInterface.get());
        // Four zero pixels for the 2 by 2 image set below.
        const uint32_t bits[4] = {};
        image->SetBits(bits, 2, 2, commitBits);
        image->mFilePath = fileName;
        return image;
    }
    std::vector<std::string> reads;
};

class SkinTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the property managers are already installed
    // when the Skin is made. The data folder gets a trailing slash like the "data/" that the
    // destructor puts back.
    SkinTest() {
        write_raw(dir_ / "skin.xml", skin_xml);
        write_raw(dir_ / "strings.xml", strings_xml);
        set_data_folder(dir_.path() + "/");
        skin_ = std::make_unique<Skin>(nullptr, dir_ / "skin.xml", "en", dir_ / "strings.xml");
    }
    // Puts the shared folder back; otherwise later tests would resolve their files in a temporary
    // folder that is gone.
    ~SkinTest() override { set_data_folder("data/"); }

    std::string language_property(const std::string& path, const std::string& name) {
        const tarvo::properties::Properties* set = language_property_manager()->find_properties(path);
        const tarvo::properties::Property* property = set ? set->own_property(name) : nullptr;
        return property ? property->value() : "<none>";
    }

    TempDir dir_;
    InstalledPropertyManagers managers_;
    // Declared last so that it is destroyed before the property managers and the folder it was
    // built with.
    std::unique_ptr<Skin> skin_;
};

} // namespace

TEST_F(SkinTest, FlattensToKeyPathsWithTheRootsName) {
    const KeyValues& values = skin_->values();
    EXPECT_EQ(values.at("root/panel/@width"), L"120");
    EXPECT_FALSE(values.contains("panel/@width"));
    // The root's own attribute is looked up with a leading slash, unlike the deeper keys above.
    EXPECT_EQ(values.at("/root/@version"), L"3");
    // The run of three spaces in the file is reduced to one.
    EXPECT_EQ(values.at("root/panel/title"), L"Panel title");
    EXPECT_EQ(skin_->value("root/panel", "width"), "120");
    EXPECT_EQ(skin_->value("root/panel", "none"), "");
}

// Flattens each sample document twice, with the parser's plain reading on and off, and expects
// equal maps. A mismatch prints the document that caused it.
TEST(FlattenXml, PlainTagsReadAsBytesGiveTheValuesOfTheParsersElements) {
    const auto flattened = [](const std::string& text, bool plain_at_once) {
        Kavo::XMLParser parser;
        parser.OpenBuffer(text, "s.xml");
        parser.SetReadsPlainAtOnce(plain_at_once);
        KeyValues values;
        flatten_xml(parser, values);
        return values;
    };
    for (const std::string& text : attribute_form_documents())
        EXPECT_EQ(flattened(text, true), flattened(text, false)) << text;
}

TEST_F(SkinTest, PairsAndColoursInSkinForm) {
    // "10 20" is not split at the space: the first number is kept and the second becomes 0.
    EXPECT_EQ(skin_->position("root/panel"), Point2<int>(10, 0));
    EXPECT_EQ(skin_->position("root/panel/a"), Point2<int>(10, 20));
    EXPECT_EQ(skin_->position("root/panel/b"), Point2<int>(10, 20));
    EXPECT_EQ(skin_->position("root/panel/c"), Point2<int>(0, 0));
    EXPECT_EQ(skin_->dimensions("root/none"), Dimensions2<int>(0, 0));
    // Three components are enough; alpha is then 255.
    EXPECT_EQ(skin_->color("root/panel/a"), Kavo::Color(255, 0, 0, 255));
    EXPECT_EQ(skin_->color("root/panel/b"), Kavo::Color(255, 0, 0, 128));
    EXPECT_EQ(skin_->color("root/panel/c"), Kavo::Color(0, 0, 0, 255));
}

TEST_F(SkinTest, TheFirstReadMakesALanguagePropertyThatWins) {
    EXPECT_EQ(skin_->position("root/panel/a"), Point2<int>(10, 20));
    // The property is stored with "; " between the numbers, not with the comma of the XML.
    EXPECT_EQ(language_property("root/panel/a", "position"), "10; 20");
    // Only the attribute that was read gets a property, not its neighbours on the same element.
    EXPECT_EQ(language_property("root/panel/a", "color"), "<none>");
    // From here the property and the XML disagree, and the next read must follow the property.
    language_property_manager()->find_properties("root/panel/a")->own_property("position")->set_value("7; 8");
    EXPECT_EQ(skin_->position("root/panel/a"), Point2<int>(7, 8));
    skin_->color("root/panel/a");
    // The filled-in alpha is stored as well, so the property has four numbers where the XML had
    // three.
    EXPECT_EQ(language_property("root/panel/a", "color"), "255; 0; 0; 255");
}

TEST_F(SkinTest, ScalarValues) {
    EXPECT_TRUE(skin_->bool_value("root/panel", "flag"));
    // "1" does not count as true, while "TRUE" does.
    EXPECT_FALSE(skin_->bool_value("root/panel", "one"));
    EXPECT_FALSE(skin_->bool_value("root/panel", "missing"));
    // Even a read of an absent attribute leaves a property behind, holding the fallback value.
    EXPECT_EQ(language_property("root/panel", "missing"), "false");
    EXPECT_FLOAT_EQ(skin_->float_value("root/panel", "speed"), 1.5f);
    EXPECT_FLOAT_EQ(skin_->float_value("root/panel", "speed"), 1.5f); // now from the property
    // The fraction is dropped: 1.5 gives 1, not 2.
    EXPECT_EQ(skin_->int_value("root/panel", "speed"), 1);
    EXPECT_EQ(skin_->int_value_or("root/panel", "absent", 4), 4);
    EXPECT_EQ(skin_->string_value("root/panel", "width"), "120");
    std::string out = "kept";
    EXPECT_FALSE(skin_->string_value_if_exist("root/panel", "nothing", out));
    // A failed lookup leaves the caller's string untouched.
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(skin_->string_value_if_exist("root/panel", "width", out));
    EXPECT_EQ(out, "120");

    try {
        // "1.5x" starts with a valid number, but the trailing letter makes the whole value an
        // error instead of 1.5.
        skin_->float_value("root/panel", "bad");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Attempt to read incorrect value of parameter 'bad' on a path 'root/panel'");
    }
    // A property that is not a number fails even with a default.
    language_property_manager()
        ->find_properties("root/panel")
        ->add(std::make_shared<tarvo::properties::Property>("odd", "x"));
    // The default stands in for an absent value only, not for an unreadable one.
    EXPECT_THROW(skin_->float_value_or("root/panel", "odd", 2.f), std::runtime_error);
}

TEST_F(SkinTest, Existence) {
    EXPECT_TRUE(skin_->attribute_exist("root/panel", "width"));
    // Asking whether the attribute exists is enough to create the property.
    EXPECT_EQ(language_property("root/panel", "width"), "120");
    EXPECT_FALSE(skin_->attribute_exist("root/panel", "nothing"));
    // A property only in the common manager moves over and counts.
    common_property_manager()->create_properties("root/x")->add(
        std::make_shared<tarvo::properties::Property>("moved", "1"));
    EXPECT_TRUE(skin_->value_exist("root/x/@moved"));
    EXPECT_EQ(language_property("root/x", "moved"), "1");
    try {
        // The last part lacks the "@" of an attribute, and such a path throws instead of answering
        // false.
        skin_->value_exist("root/panel/width");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid path at attempt to check up existence of attribute");
    }
}

TEST_F(SkinTest, Texts) {
    EXPECT_EQ(skin_->text("root/app/@title"), L"The farm");
    // A missing text is shown as its own key.
    EXPECT_EQ(skin_->text("root/app/@missing"), L"root/app/@missing");
    EXPECT_TRUE(skin_->text_attribute_exist("root/app", "title"));
    EXPECT_FALSE(skin_->text_exist("root/app/@missing"));
    // The replacement contains the placeholder again, yet the result is "[%count%]" and not
    // "[[%count%]]": inserted text is not searched a second time.
    EXPECT_EQ(skin_->text_with("root/app/@count", {{L"%count%", L"[%count%]"}}), L"[%count%] left, [%count%] more");
    // Made without a strings file, so even the title, which skin_ finds, comes back as its key.
    const auto common = Skin::make_common(nullptr, dir_ / "skin.xml", "en");
    EXPECT_TRUE(common->is_common());
    EXPECT_EQ(common->text("root/app/@title"), L"root/app/@title");
    // Each key shown as itself is noted once, however often it is asked.
    EXPECT_EQ(skin_->text("root/app/@missing"), L"root/app/@missing");
    const std::vector<std::string> missing = missing_text_keys();
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "root/app/@missing"), 1);
    // Noted by the common skin's lookup above; the list is shared by both skins.
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "root/app/@title"), 1);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "root/app/@count"), 0);
}

TEST_F(SkinTest, MissingResourcesAreNamed) {
    Kavo::ResourceManager resources(nullptr);
    Skin with_resources(&resources, dir_ / "skin.xml", "en", "");
    // find_image() answers null for an unknown name, where image() throws.
    EXPECT_EQ(with_resources.find_image("IMAGE_NONE"), nullptr);
    try {
        with_resources.image("IMAGE_NONE");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Image resource not found: IMAGE_NONE");
    }
    try {
        with_resources.font("FONT_NONE");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Font resource not found: FONT_NONE");
    }
}

TEST_F(SkinTest, ImagesByFileAreCachedWithTheirFailures) {
    // The skin is never handed this app, yet its file reads arrive here, so the app must exist
    // before the first file_image() call.
    ReadingApp app;
    set_data_folder("data/");
    EXPECT_FALSE(skin_->file_image("data/missing.png"));
    EXPECT_FALSE(skin_->file_image("data/missing.png"));
    // One failed request makes two reads, first the language path and then the plain one. The
    // second request adds none, so the failure itself was cached.
    EXPECT_EQ(app.reads, (std::vector<std::string>{"data/en/missing.png", "data/missing.png"}));
    const auto known = skin_->file_image("data/known.png");
    ASSERT_TRUE(known);
    EXPECT_EQ(skin_->file_image("data/known.png"), known);
    // 2 reads for the missing file and 2 for the known one; the repeated request is served from
    // the cache.
    EXPECT_EQ(app.reads.size(), 4u);
    // Without caching a failure is tried again.
    EXPECT_FALSE(skin_->file_image("data/other.png", true));
    EXPECT_FALSE(skin_->file_image("data/other.png", true));
    // Two uncached requests with two reads each: 4 + 2 * 2 = 8.
    EXPECT_EQ(app.reads.size(), 8u);
}

TEST_F(SkinTest, AnimationDataComesFromTheFrameFileOrTheCelGrid) {
    Kavo::Image image;
    image.mWidth = 20;
    image.mHeight = 10;
    image.mNumCols = 2;
    EXPECT_EQ(skin_->animation_data(image)->frame_count(), 2); // no file path: the cel grid

    // Only the path matters: "anim.png" leads to "anim_anim.dat", and the image file itself is
    // never written.
    image.mFilePath = dir_ / "anim.png";
    AnimationOptimizedData file;
    // Three frames, so the result cannot be mistaken for the two of the cel grid.
    file.frames.resize(3);
    file.save(dir_ / "anim_anim.dat");
    const auto data = skin_->animation_data(image);
    EXPECT_EQ(data->frame_count(), 3);
    // The same object is returned, so the frame file is not loaded into a new one.
    EXPECT_EQ(skin_->animation_data(image), data);

    // A damaged frame file is logged and the cel grid used.
    image.mFilePath = dir_ / "broken.png";
    write_raw(dir_ / "broken_anim.dat", "tarvo::io::Stream");
    tarvo::LogCapture capture;
    EXPECT_EQ(skin_->animation_data(image)->frame_count(), 2);
    EXPECT_NE(capture.text().find("the cel grid is used"), std::string::npos);
}

TEST_F(SkinTest, ParticleDescriptions) {
    // 100 bytes are fewer than the 128 of the full file below. The result must be all zero, not
    // partly filled with the 0x7f bytes.
    write_raw(dir_ / "short.psi", std::string(100, '\x7f'));
    tarvo::LogCapture capture;
    // The element's psi attribute names the file, which is found through the data folder set by
    // the fixture.
    const ParticleDescription zero = skin_->particle_description("root/effects");
    EXPECT_EQ(zero.emission, 0);
    EXPECT_EQ(zero.speed_max, 0.f);
    EXPECT_NE(capture.text().find("short.psi"), std::string::npos);

    std::string bytes(128, '\0');
    const float speed = 250.f, size = 2.f;
    // The speed lies at byte 36 and is divided by 100 when read, 250 becoming 2.5; the size at
    // byte 64 is taken as it is.
    std::memcpy(&bytes[36], &speed, 4);
    std::memcpy(&bytes[64], &size, 4);
    bytes[4] = 40;
    write_raw(dir_ / "full.psi", bytes);
    const ParticleDescription read = read_particle_description(dir_ / "full.psi");
    EXPECT_EQ(read.emission, 40);
    EXPECT_FLOAT_EQ(read.speed_max, 2.5f);
    EXPECT_FLOAT_EQ(read.size_start, 2.f);
}
