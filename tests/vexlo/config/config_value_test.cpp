/*
 * Tests the configuration from XML text to typed values and back. A Config holds sections, each an
 * element path with a list of named attribute texts; value objects register with a Config, read
 * their key from it and supply a default when it is missing or does not convert.
 * load_start_up_configuration ties this together for an application file and a user file and
 * reports what went wrong. The objects behind app_config(), user_config() and
 * standard_config_values() are shared by the whole process, so tests that expect defaults clear
 * the sections first.
 */
#include "vexlo/app/static_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "kavo/resources/xml_parser.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "support/write_faults.h"
#include "tarvo/log_file_buf.h"
#include "vexlo/xml/xml_node_reader.h"
#include "vexlo/support/attribute_form_documents.h"

using namespace tarvo::vexlo;

namespace {

const std::string declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";

// The order is that in which the values registered, not the alphabet. The float 0.032f is written
// with nine significant digits, 0.0320000015, enough to read back the same float.
const std::string first_run_app_file = declaration + "<root>\r\n"
                                                     "  <app\r\n"
                                                     "    dt=\"0.0320000015\"\r\n"
                                                     "    use_visual_property_holders=\"false\"\r\n"
                                                     "    mouse_hover_time=\"-1\"/>\r\n"
                                                     "  <debug\r\n"
                                                     "    debug_keys=\"false\"\r\n"
                                                     "    show_load_progress=\"true\"\r\n"
                                                     "    cheats_enabled=\"false\"\r\n"
                                                     "    debug_quests=\"false\"\r\n"
                                                     "    product_placement=\"false\"/>\r\n"
                                                     "</root>\r\n";

// Only full_screen varies, because the text depends on how the value got there: "true" as a
// default, "0" once the program has set it to false.
std::string user_file_with(const std::string& full_screen) {
    return declaration +
           "<root>\r\n"
           "  <options\r\n"
           "    music_volume=\"50\"\r\n"
           "    sound_volume=\"100\"\r\n"
           "    full_screen=\"" +
           full_screen +
           "\"\r\n"
           "    acceleration=\"true\"\r\n"
           "    custom_cursor=\"true\"\r\n"
           "    game_warnings=\"true\"\r\n"
           "    show_capacity=\"1\"\r\n"
           "    debug_fast_upgrade=\"false\"/>\r\n"
           "</root>\r\n";
}

// A Config read from `bytes`.
Config read_config(const std::string& bytes) {
    TempDir dir;
    write_raw(dir / "c.cfg.xml", bytes);
    Config config;
    // True even for a document that breaks off in an error, as long as the file could be opened;
    // the tests with damaged text rely on this.
    EXPECT_TRUE(config.load(dir / "c.cfg.xml"));
    return config;
}

// Gives the exact bytes that save() puts on disk, so callers can compare the layout as well as the
// values.
std::string saved(const Config& config) {
    TempDir dir;
    EXPECT_TRUE(config.save(dir / "out.cfg.xml"));
    return read_raw(dir / "out.cfg.xml");
}

} // namespace

TEST(Config, FirstRunWritesEveryDefaultInTableOrder) {
    TempDir dir;
    // Clears the stored texts but not the registered values, which then fill in their defaults as
    // on a first start.
    app_config().sections.clear();
    user_config().sections.clear();
    tarvo::LogCapture capture;
    load_start_up_configuration(dir / "config/config.cfg.xml", dir / "user/config/config_user.cfg.xml",
                                dir / "config/config_user.cfg.xml");
    EXPECT_NE(capture.text().find("Cannot load application configuration file"), std::string::npos);
    EXPECT_NE(capture.text().find("Cannot load user configuration file"), std::string::npos);
    EXPECT_EQ(read_raw(dir / "config/config.cfg.xml"), first_run_app_file);
    EXPECT_EQ(read_raw(dir / "user/config/config_user.cfg.xml"), user_file_with("true"));
    // The third path is only a place to read from when the user file is missing; it must never be
    // created.
    EXPECT_FALSE(std::filesystem::exists(dir / "config/config_user.cfg.xml"));
    EXPECT_FLOAT_EQ(config_dt.value(), 0.032f);
    EXPECT_EQ(config_mouse_hover_time.value(), -1);
    EXPECT_TRUE(standard_config_values().show_load_progress.value());

    // A bool the program changes is stored in its plain form.
    standard_config_values().full_screen.set(false);
    EXPECT_FALSE(standard_config_values().full_screen.value());
    EXPECT_TRUE(user_config().save(dir / "user/config/config_user.cfg.xml"));
    // Only the entry that was set changes its form; the other booleans keep the "true" and "false"
    // they were first written with.
    EXPECT_EQ(read_raw(dir / "user/config/config_user.cfg.xml"), user_file_with("0"));
}

TEST(Config, LaterRunsReadTheFilesAndRewriteOnlyTheUserFile) {
    TempDir dir;
    // The root name, the layout and the 1 and 0 for booleans all differ from what save() writes,
    // so a rewrite of this file could not go unnoticed in the comparison below.
    const std::string app_file = declaration +
                                 "<settings><app dt=\"0.05\" use_visual_property_holders=\"1\" "
                                 "mouse_hover_time=\"300\"/><debug debug_keys=\"true\" show_load_progress=\"0\" "
                                 "cheats_enabled=\"0\" debug_quests=\"0\" product_placement=\"0\"/></settings>";
    // The folder "user" is deliberately not made here: the start has to create it to write its
    // file.
    std::filesystem::create_directories(dir / "config");
    write_raw(dir / "config/config.cfg.xml", app_file);
    // Only the fall-back user file exists; it is read, and the user file written.
    write_raw(dir / "config/config_user.cfg.xml", "<root><options music_volume=\"7\"/></root>");
    load_start_up_configuration(dir / "config/config.cfg.xml", dir / "user/config_user.cfg.xml",
                                dir / "config/config_user.cfg.xml");
    EXPECT_EQ(read_raw(dir / "config/config.cfg.xml"), app_file);
    EXPECT_FLOAT_EQ(config_dt.value(), 0.05f);
    EXPECT_TRUE(config_use_visual_property_holders.value());
    EXPECT_EQ(config_mouse_hover_time.value(), 300);
    EXPECT_TRUE(config_debug_keys.value());
    EXPECT_FALSE(standard_config_values().show_load_progress.value());
    EXPECT_EQ(standard_config_values().music_volume.value(), 7);
    EXPECT_NE(read_raw(dir / "user/config_user.cfg.xml").find("music_volume=\"7\""), std::string::npos);
}

// The start rewrites the user file with every option: a damaged one is first kept for the player,
// and what read of it stays; one that cannot be opened (a folder in its place) is kept the same
// way. The report names both for the player.
TEST(Config, ADamagedOrUnreadableUserFileIsKeptAsideBeforeItIsWrittenAgain) {
    for (const bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "damaged" : "unreadable");
        TempDir dir;
        const std::string file = dir / "user/config_user.cfg.xml";
        // Cut off in the middle of an attribute: music_volume is complete and can be read,
        // sound_volume is not.
        const std::string bytes = "<root><options music_volume=\"9\"/><options sound_volume=";
        if (damaged) {
            std::filesystem::create_directories(dir / "user");
            write_raw(file, bytes);
        } else {
            // A folder with something in it: finding "inside" below the new name shows that the
            // whole folder was moved aside.
            std::filesystem::create_directories(file + "/inside");
        }
        // A value that is neither the 9 of the file nor the default 50, so a leftover from before
        // the start cannot pass for either.
        standard_config_values().music_volume.set(40);
        tarvo::LogCapture capture;
        const StartUpConfiguration report =
            load_start_up_configuration(dir / "config.cfg.xml", file, dir / "fallback.cfg.xml");
        EXPECT_EQ(report.user_file, damaged ? StartUpConfiguration::UserFile::damaged
                                            : StartUpConfiguration::UserFile::unreadable);
        EXPECT_EQ(report.user_file_name, file);
        EXPECT_EQ(report.kept, file + ".bad");
        EXPECT_TRUE(report.failed_writes.empty());
        if (damaged)
            EXPECT_EQ(read_raw(file + ".bad"), bytes);
        else
            EXPECT_TRUE(std::filesystem::is_directory(file + ".bad/inside"));
        EXPECT_NE(capture.text().find("kept as " + file + ".bad"), std::string::npos) << capture.text();
        // What was read before the damage wins, here 9; with nothing readable the default 50
        // applies.
        EXPECT_EQ(standard_config_values().music_volume.value(), damaged ? 9 : 50);
        EXPECT_NE(read_raw(file).find(damaged ? "music_volume=\"9\"" : "music_volume=\"50\""), std::string::npos);
    }
}

// A damaged user file whose rewrite fails stays in its place under its own name: nothing says it
// was put aside, and no second name of it is left.
TEST(Config, ADamagedUserFileWhoseRewriteFailsStaysInItsPlace) {
    TempDir dir;
    const std::string file = dir / "config_user.cfg.xml";
    const std::string bytes = "<root><options music_volume=\"9\"/><options sound_volume=";
    write_raw(file, bytes);
    // Every step up to the writing of the content can succeed, so the failure comes after the old
    // file might already have been set aside.
    const WriteFaults disk_full(platform::ReplaceStep::write, 1, ENOSPC, true);
    const StartUpConfiguration report =
        load_start_up_configuration(dir / "config.cfg.xml", file, dir / "fallback.cfg.xml");
    EXPECT_EQ(report.user_file, StartUpConfiguration::UserFile::damaged);
    EXPECT_EQ(report.kept, "");
    // Must stop the test when the list is empty, since back() below would then be undefined.
    ASSERT_FALSE(report.failed_writes.empty());
    // The application file is written first and fails too, so the user file's failure is the last
    // entry.
    EXPECT_EQ(report.failed_writes.back().file_name, file);
    EXPECT_EQ(read_raw(file), bytes);
    EXPECT_FALSE(std::filesystem::exists(file + ".bad"));
}

// A disk that takes nothing: the start goes on with its options, and the report names both files
// it could not write.
TEST(Config, TheStartReportsTheWritesThatFailed) {
    TempDir dir;
    const WriteFaults disk_full(platform::ReplaceStep::rename, 1, ENOSPC, true);
    const StartUpConfiguration report =
        load_start_up_configuration(dir / "config.cfg.xml", dir / "user.cfg.xml", dir / "fallback.cfg.xml");
    // A user file that does not exist is a normal first start and is not reported as damaged or
    // unreadable.
    EXPECT_EQ(report.user_file, StartUpConfiguration::UserFile::read) << "a first start";
    // Both entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(report.failed_writes.size(), 2u);
    EXPECT_EQ(report.failed_writes[0].file_name, dir / "config.cfg.xml");
    EXPECT_EQ(report.failed_writes[1].file_name, dir / "user.cfg.xml");
    // The reason joins the step that failed and the system's text for the error code.
    EXPECT_EQ(report.failed_writes[1].reason, "rename: No space left on device");
}

// A start whose options and settings are what their files hold already writes nothing: a disk
// that takes nothing fails none of its writes, and the files stay as they were.
TEST(Config, AStartThatChangesNothingWritesNothing) {
    TempDir dir;
    app_config().sections.clear();
    user_config().sections.clear();
    // A first start writes the defaults in table order, the next one in the order the file reads in.
    for (int start = 0; start < 2; ++start)
        load_start_up_configuration(dir / "config.cfg.xml", dir / "user.cfg.xml", dir / "fallback.cfg.xml");
    // Taken only after the second start, when the files have settled in the order they read back
    // in; after the first one, the next start would still change them.
    const std::string app_file = read_raw(dir / "config.cfg.xml");
    const std::string user_file = read_raw(dir / "user.cfg.xml");
    // From here on any attempt to write would show up in failed_writes, so an empty list means
    // that none was made.
    const WriteFaults disk_full(platform::ReplaceStep::create, 1, ENOSPC, true);
    const StartUpConfiguration report =
        load_start_up_configuration(dir / "config.cfg.xml", dir / "user.cfg.xml", dir / "fallback.cfg.xml");
    EXPECT_TRUE(report.failed_writes.empty());
    EXPECT_EQ(read_raw(dir / "config.cfg.xml"), app_file);
    EXPECT_EQ(read_raw(dir / "user.cfg.xml"), user_file);
    // A changed option is written as ever.
    standard_config_values().music_volume.set(standard_config_values().music_volume.value() == 7 ? 8 : 7);
    // The option was set to a value it did not have, 8 if it was 7 and 7 otherwise, so there is
    // something to save. The failure also proves that the fault was active during the start above.
    EXPECT_FALSE(user_config().save(dir / "user.cfg.xml"));
}

TEST(Config, UnconvertibleTextIsLoggedAndTheDefaultUsed) {
    Config config;
    config.set_value("app/@step", "fast");
    // The leading blank is the point: the whole text must be a number, so " 1" is refused like
    // "fast".
    config.set_value("options/@volume", " 1");
    ConfigValueReadOnly<float> step(config, "app/@step", 0.5f);
    UserConfigValue<int> volume(config, "options/@volume", 40);
    tarvo::LogCapture capture;
    // Here the texts are converted; failures go to the log and must not escape as exceptions.
    EXPECT_NO_THROW(config.sync_values());
    EXPECT_EQ(step.value(), 0.5f);
    EXPECT_EQ(volume.value(), 40);
    EXPECT_NE(capture.text().find("app/@step=\"fast\": Cannot convert value to float"), std::string::npos)
        << capture.text();
    // A user value reads false for a missing key until sync adds its default.
    UserConfigValue<bool> absent(config, "options/@absent", true);
    EXPECT_FALSE(absent.value());
    EXPECT_TRUE(absent.sync());
    // The default is stored in the Config itself, so the next save writes it out.
    EXPECT_EQ(config.find("options/@absent")->text(), "true");
    EXPECT_TRUE(absent.value());
}

TEST(Config, ValuesRegisterInOrderAndUnregisterWhenDestroyed) {
    Config config;
    {
        ConfigValueReadOnly<int> first(config, "a/@first", 1);
        UserConfigValue<int> second(config, "a/@second", 2);
        // Each constructor appends the object's own address, so a value must not outlive its
        // Config, nor be moved while registered.
        EXPECT_EQ(config.values, (std::vector<BasicConfigValue*>{&first, &second}));
        // True because the defaults of both keys were added to the empty Config.
        EXPECT_TRUE(config.sync_values());
        // Nothing more to add; the user value answers true all the same.
        EXPECT_FALSE(first.sync());
        EXPECT_TRUE(second.sync());
    }
    // The destructors have taken both addresses out again; one left behind would dangle at the
    // next sync.
    EXPECT_TRUE(config.values.empty());
    const auto& registered = app_config().values;
    // Being registered first is what puts dt at the head of the application file.
    EXPECT_EQ(registered.front(), &config_dt);
}

TEST(Config, ReadsSectionsFromElementPaths) {
    const Config config = read_config("<settings top=\"t\"><b z=\"2\" a=\"1\"><c x=\"3\"/></b><b y=\"4\"/>"
                                      "<plain><deep w=\"5\"/></plain></settings>");
    // These are "settings", "b", "b/c" and "plain/deep". The element "plain" has no attributes of
    // its own and so gets no section.
    ASSERT_EQ(config.sections.size(), 4u);
    // The root's own attributes are filed under its name, while the paths below it leave the root
    // out.
    EXPECT_EQ(config.find("settings/@top")->text(), "t");
    const auto& b = config.sections.at("b");
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].first, "a"); // the parser's order is alphabetical
    EXPECT_EQ(b[1].first, "z");
    EXPECT_EQ(b[2].first, "y"); // a second element of the path adds to the list
    EXPECT_EQ(config.find("b/c/@x")->text(), "3");
    EXPECT_EQ(config.find("plain/deep/@w")->text(), "5");
    EXPECT_FALSE(config.has_value("plain/@w"));

    // Saved with the root "root" and nested sections as nested elements; it reads back alike.
    const std::string bytes = saved(config);
    // Sections come out sorted by path, entries in list order, which keeps z before y. "b" and
    // "b/c" become two separate elements of that name. The old root's attributes turn into an
    // element "settings" below the new root, so their key stays settings/@top.
    EXPECT_EQ(bytes, declaration + "<root>\r\n"
                                   "  <b\r\n    a=\"1\"\r\n    z=\"2\"\r\n    y=\"4\"/>\r\n"
                                   "  <b>\r\n    <c\r\n      x=\"3\"/>\r\n  </b>\r\n"
                                   "  <plain>\r\n    <deep\r\n      w=\"5\"/>\r\n  </plain>\r\n"
                                   "  <settings\r\n    top=\"t\"/>\r\n"
                                   "</root>\r\n");
    const Config reread = read_config(bytes);
    // Compared key by key and not as bytes: on reading, the single element b sorts its attributes
    // to a, y, z, and another save would differ.
    for (const char* key : {"settings/@top", "b/@a", "b/@y", "b/@z", "b/c/@x", "plain/deep/@w"})
        EXPECT_EQ(reread.find(key)->text(), config.find(key)->text()) << key;
}

TEST(Config, PlainTagsReadAsBytesGiveTheSectionsOfTheParsersElements) {
    // Reads one text with the parser's shortcut for plain tags on or off and flattens the result
    // to "path|name|value" lines. As entries stay in list order, a difference in order fails the
    // comparison just as one in content does.
    const auto sections = [](const std::string& text, bool plain_at_once) {
        Kavo::XMLParser parser;
        parser.OpenBuffer(text, "c.xml");
        parser.SetReadsPlainAtOnce(plain_at_once);
        Config config;
        config.read_xml(parser);
        std::vector<std::string> out;
        for (const auto& [path, entries] : config.sections)
            for (const auto& [name, value] : entries)
                out.push_back(path + "|" + name + "|" + value.text());
        return out;
    };
    for (const std::string& text : attribute_form_documents())
        EXPECT_EQ(sections(text, true), sections(text, false)) << text;
}

TEST(Config, LoadStartsEmptyAndSurvivesErrors) {
    TempDir dir;
    // The attribute z has no value, which is where the parser gives up.
    Config config = read_config("<root><a x=\"1\"/><b y=\"2\"/><c z=></root>");
    EXPECT_TRUE(config.has_value("a/@x"));
    EXPECT_TRUE(config.has_value("b/@y")); // read up to the error
    EXPECT_FALSE(config.load(dir / "missing.cfg.xml"));
    // The sections are dropped before the file is opened, so a failed load leaves an empty Config
    // and not the earlier contents.
    EXPECT_TRUE(config.sections.empty());
}

// A file nested without end is read to the properties reader's depth limit and no further: its
// start costs what a sane file's does.
TEST(Config, ADocumentNestedBeyondTheLimitKeepsWhatWasReadAboveIt) {
    // Far beyond any sane document, and none of the elements is closed: the text ends while all of
    // them are open.
    constexpr size_t levels = 200000;
    std::string text = "<root><a x=\"1\"/>";
    for (size_t i = 0; i < levels; ++i)
        text += "<n v=\"1\">";
    Kavo::XMLParser parser;
    parser.OpenBuffer(text, "deep.cfg.xml");
    Config config;
    // Unlike load(), which answers true for damaged text, read_xml() answers false when it could
    // not read to the end.
    EXPECT_FALSE(config.read_xml(parser));
    // The root is level 1, so the nested elements kept are levels 2 to the limit, one fewer than
    // the limit. Their paths "n", "n/n" and so on are all different, each a section of its own,
    // and "a" brings the count up to the limit itself.
    EXPECT_EQ(config.find("a/@x")->text(), "1");
    // "a", and a section for each level from below the root down to the limit.
    EXPECT_EQ(config.sections.size(), xml::max_document_depth);
}

TEST(Config, ValuesWithMarkupSurviveASaveAndReload) {
    Config config;
    config.set_value("s/@v", "a \"quoted\" & <tagged> value");
    // Quotes, ampersand and angle brackets must be escaped on saving and restored on reading, or
    // the attribute would end early or break the document.
    EXPECT_EQ(read_config(saved(config)).find("s/@v")->text(), "a \"quoted\" & <tagged> value");
}

TEST(Config, SaveThatWritesNothingIsReportedAndLogged) {
    TempDir dir;
    // A plain file stands where the path needs a folder, so creating the target fails on any run,
    // whatever the rights of the user.
    write_raw(dir / "file", "x");
    Config config;
    tarvo::LogCapture capture;
    EXPECT_FALSE(config.save(dir / "file/c.cfg.xml"));
    EXPECT_NE(capture.text().find("Could not write " + dir / "file/c.cfg.xml" + ": create: Not a directory"),
              std::string::npos)
        << capture.text();
}

TEST(Config, SetReplacesPlainOrAddsAssigned) {
    Config config;
    // The key is new, so the value is assigned and reads "true"; the set() of false further down
    // meets an existing entry and stores the plain "0".
    config.set("o/@flag", true);
    config.set("o/@step", 0.032f);
    config.set("o/@count", 5);
    EXPECT_EQ(config.find("o/@flag")->text(), "true");
    EXPECT_EQ(config.find("o/@step")->text(), "0.0320000015");
    config.set("o/@flag", false);
    config.set("o/@count", -3);
    EXPECT_EQ(config.find("o/@flag")->text(), "0");
    EXPECT_EQ(config.find("o/@count")->text(), "-3");
    // Five calls but three entries: set() on a key that exists replaces its text in place.
    EXPECT_EQ(config.sections.at("o").size(), 3u);
    // A missing key gives a zero value and no exception.
    EXPECT_EQ(config.get<int>("o/@missing"), 0);
    EXPECT_FLOAT_EQ(config.get<float>("o/@step"), 0.032f);
    // Two entries of a name: lookups take the first.
    config.set_value("o/@count", "9");
    // set_value() appends and does not replace, so "9" stands behind the -3 that set() left there.
    EXPECT_EQ(config.get<int>("o/@count"), -3);
}

TEST(Config, KeysSplitAtTheLastAtSign) {
    // The section is what stands before "/@", the name what follows the last '@'.
    const struct {
        const char* key;
        const char* section;
        const char* name;
    } cases[] = {{"options/@debug_fast_upgrade", "options", "debug_fast_upgrade"},
                 {"a/b/@x", "a/b", "x"},
                 {"@top", "", "top"},
                 {"bare", "", "bare"},
                 {"m/@a@b", "m/@", "b"}};
    // In "m/@a@b" the last '@' has "m/@a" before it, and the section is one character shorter,
    // "m/@": the character next to the '@' is dropped even when it is not a slash. Without any '@'
    // the whole key is the name and the section is empty.
    for (const auto& c : cases) {
        Config config;
        config.set_value(c.key, "v");
        ASSERT_EQ(config.sections.count(c.section), 1u) << c.key;
        EXPECT_EQ(config.sections.at(c.section).front().first, c.name) << c.key;
        // A view into a longer text finds the same entry.
        const std::string longer = std::string(c.key) + "tail";
        // The view stops before "tail" and has no terminating zero there, so a lookup that treated
        // the key as a C string would search for the wrong name.
        const std::string_view key(longer.data(), longer.size() - 4);
        EXPECT_EQ(config.find(key), &config.sections.at(c.section).front().second) << c.key;
    }
}

TEST(ConfigAttribute, ConvertsOnlyWholeTexts) {
    // One text with its outcome for each type. Where converts_int is false, int_value is a filler
    // that nothing compares. "99999999999" is beyond the int range but still a float, and "2.5"
    // fails as int because the text must be used up to its end.
    struct Case {
        const char* text;
        bool converts_bool, bool_value, converts_int;
        int int_value;
        bool converts_float;
    } cases[] = {
        {"1", true, true, true, 1, true},        {"0", true, false, true, 0, true},
        {"true", true, true, false, 0, false},   {"false", true, false, false, 0, false},
        {"yes", false, false, false, 0, false},  {" 1", false, false, false, 0, false},
        {"1 ", false, false, false, 0, false},   {"", false, false, false, 0, false},
        {"-12", false, false, true, -12, true},  {"2.5", false, false, false, 0, true},
        {"True", false, false, false, 0, false}, {"99999999999", false, false, false, 0, true},
    };
    for (const Case& c : cases) {
        const ConfigAttribute attribute(c.text);
        // Booleans take exactly "1", "0", "true" and "false" from this table; "True" and "yes" are
        // refused, not read as false.
        if (c.converts_bool)
            EXPECT_EQ(bool(attribute), c.bool_value) << c.text;
        else
            EXPECT_THROW((void)static_cast<bool>(attribute), std::domain_error) << c.text;
        if (c.converts_int)
            EXPECT_EQ(int(attribute), c.int_value) << c.text;
        else
            EXPECT_THROW((void)static_cast<int>(attribute), std::domain_error) << c.text;
        if (c.converts_float)
            EXPECT_NO_THROW((void)static_cast<float>(attribute)) << c.text;
        else
            EXPECT_THROW((void)static_cast<float>(attribute), std::domain_error) << c.text;
    }
    try {
        (void)bool(ConfigAttribute("yes"));
        // Reached only if the conversion did not throw.
        FAIL();
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Cannot convert value to bool");
    }
    // A minus sign is refused; it does not wrap round to 4294967295.
    EXPECT_THROW(unsigned(ConfigAttribute("-1")), std::domain_error);
    // Above the int maximum of 2147483647, so the conversion cannot go through int.
    EXPECT_EQ(unsigned(ConfigAttribute("4000000000")), 4000000000u);

    ConfigAttribute assigned;
    // Up to nine significant digits without trailing zeros: 1.0f is just "1", and very small
    // numbers switch to an exponent.
    for (auto [value, text] : {std::pair{0.032f, "0.0320000015"}, {1.0f, "1"}, {1e-10f, "1.00000001e-10"}}) {
        assigned = value;
        EXPECT_EQ(assigned.text(), text);
    }
    assigned = 17u;
    EXPECT_STREQ(assigned.c_str(), "17");
}

// A channel of the GUI layer, built after the core library's, writes to the log.
TEST(ConfigValue, GuiLayerChannelsWrite) {
    tarvo::LogCapture capture;
    path_channel.entry() << "user folder ready" << std::endl;
    // The channel puts its name in brackets and a blank before the text; the line break comes from
    // std::endl.
    EXPECT_EQ(capture.text(), "[VexloWrapper.PathManager] user folder ready\n");
}
