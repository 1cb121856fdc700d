#include "vexlo/app/user_paths.h"
#include "vexlo/app/written_back_file.h"
#include "vexlo/xml/xml_key_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "tarvo/paths.h"
#include "vexlo/resources/skin.h"

using tarvo::vexlo::ConfigAttribute;
using tarvo::vexlo::XmlKeyMap;

namespace {

class KeyMap : public ::testing::Test {
protected:
    XmlKeyMap read(const std::string& xml) {
        std::ofstream(dir / "map.xml", std::ios::binary) << xml;
        XmlKeyMap map;
        EXPECT_TRUE(map.load(dir / "map.xml"));
        return map;
    }
    TempDir dir;
};

TEST_F(KeyMap, AttributesBecomeKeysBelowTheRoot) {
    const XmlKeyMap map = read("<r><language lang=\"en\"/><a><b x=\"1\"/></a></r>");
    EXPECT_TRUE(map.loaded());
    EXPECT_EQ(map.value("language/@lang"), "en");
    EXPECT_EQ(map.value("a/b/@x"), "1");
    EXPECT_EQ(map.value("missing/@x", "fallback"), "fallback");
    EXPECT_EQ(map.values().size(), 2u);
}

TEST_F(KeyMap, TheRootsOwnAttributesKeepItsName) {
    const XmlKeyMap map = read("<root v=\"2\" w=\"3\"/>");
    EXPECT_EQ(map.value("root/@v"), "2");
    EXPECT_EQ(map.value("root/@w"), "3");
}

TEST_F(KeyMap, DottedElementsAreNumberedPerPathAndOnlyWithAttributes) {
    const XmlKeyMap map = read("<r><waves><wave. n=\"a\"/><wave./><wave. n=\"b\"><inner. k=\"1\"/></wave.>"
                               "<wave. n=\"c\"/></waves><other><wave. n=\"d\"/></other></r>");
    EXPECT_EQ(map.value("waves/wave.00001/@n"), "a");
    EXPECT_EQ(map.value("waves/wave.00002/@n"), "b");
    EXPECT_EQ(map.value("waves/wave.00003/@n"), "c");
    // Nested elements see the unnumbered name; numbering counts per path.
    EXPECT_EQ(map.value("waves/wave./inner.00001/@k"), "1");
    EXPECT_EQ(map.value("other/wave.00001/@n"), "d");

    std::map<std::string, ConfigAttribute> attributes;
    map.attributes_of("waves/wave.00002", attributes);
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes.at("n").text(), "b");
}

TEST_F(KeyMap, AMalformedFileKeepsWhatCameBeforeTheError) {
    const XmlKeyMap map = read("<r><a x=\"1\"/><b y=\"2\"><<</r>");
    EXPECT_TRUE(map.loaded());
    EXPECT_TRUE(map.has_key("a/@x"));
    XmlKeyMap missing;
    EXPECT_FALSE(missing.load(dir / "none.xml"));
    EXPECT_FALSE(missing.loaded());
    EXPECT_TRUE(missing.values().empty());
}

// The paths in a temporary data home, the program in a temporary folder.
class UserPaths : public ::testing::Test {
protected:
    UserPaths() {
        setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);
        tarvo::vexlo::reset_user_paths();
    }
    ~UserPaths() override { tarvo::vexlo::reset_user_paths(); }

    TempDir dir;
    tarvo::ScopedModuleFilePath program{dir / "my data/bin/game"};
};

TEST_F(UserPaths, ThePostfixOfTheFirstUseHoldsForTheRun) {
    tarvo::vexlo::set_user_path_postfix("Company/Product/Publisher");
    const std::string file = tarvo::vexlo::user_data_file_path("config/x.xml");
    EXPECT_EQ(file, dir / "share/Company/Product/Publisher/config/x.xml");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "share/Company/Product/Publisher"));
    EXPECT_EQ(tarvo::vexlo::process_path(), dir / "my data/bin/");

    tarvo::vexlo::set_user_path_postfix("Company/Product/Publisher/");
    tarvo::vexlo::set_user_path_postfix("Elsewhere");
    EXPECT_EQ(tarvo::vexlo::user_data_file_path("config/x.xml"), file);
}

TEST_F(UserPaths, WithoutAPostfixFilesGoBesideTheProgram) {
    EXPECT_EQ(tarvo::vexlo::user_data_file_path("x.cfg"), dir / "my data/bin/x.cfg");
}

// The program folder is only read: a data file written back goes to the per-user folder, and that
// copy is read from then on in the program folder's place (no archive holds these names).
TEST_F(UserPaths, AWrittenBackDataFileLivesInThePerUserFolder) {
    tarvo::vexlo::set_user_path_postfix("Company/Product/Publisher");
    const std::string copy = dir / "share/Company/Product/Publisher/xml/properties_en.xml";
    tarvo::vexlo::WrittenBackFile place = tarvo::vexlo::written_back_file("xml/properties_en.xml");
    EXPECT_EQ(place.read, "xml/properties_en.xml");
    EXPECT_EQ(place.write, copy);
    std::filesystem::create_directories(dir / "share/Company/Product/Publisher/xml");
    write_raw(copy, "<root/>");
    place = tarvo::vexlo::written_back_file("xml/properties_en.xml");
    EXPECT_EQ(place.read, copy);
    EXPECT_EQ(place.write, copy);
    // A path into the program folder is read there and written under the data name.
    place = tarvo::vexlo::written_back_file(dir / "my data/bin/config\\config.cfg.xml", "config/config.cfg.xml");
    EXPECT_EQ(place.read, dir / "my data/bin/config\\config.cfg.xml");
    EXPECT_EQ(place.write, dir / "share/Company/Product/Publisher/config/config.cfg.xml");
    // Absolute and empty names are nobody's data file.
    EXPECT_EQ(tarvo::vexlo::written_back_file(copy).write, copy);
    EXPECT_EQ(tarvo::vexlo::written_back_file("").write, "");
}

TEST_F(UserPaths, LanguageDataPaths) {
    tarvo::vexlo::set_skin_language("en");
    EXPECT_EQ(tarvo::vexlo::language_data_path("Data/Sounds/X.ogg"), "data/en/sounds/x.ogg");
    EXPECT_EQ(tarvo::vexlo::language_data_path("data/images/logo.png"), "data/en/images/logo.png");
    // No "data" at all puts the whole path behind the language.
    EXPECT_EQ(tarvo::vexlo::language_data_path("Sounds/X.ogg"), "data/en/sounds/x.ogg");
    // A "data" in the program's folder name is passed over.
    tarvo::vexlo::init_user_paths();
    EXPECT_EQ(tarvo::vexlo::language_data_path(dir / "my data/bin/Data/A.png"), "data/en/a.png");
    EXPECT_EQ(tarvo::vexlo::language_data_path(dir / "my data/bin/DaTa/Fonts/F.txt"), "data/en/fonts/f.txt");
}

} // namespace
