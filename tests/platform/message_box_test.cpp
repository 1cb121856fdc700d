/*
 * Checks message boxes without showing one: a MessageBoxRecorder takes each call, answers from its
 * script in order and keeps a record of it. Once the script is spent, or with no recorder in a
 * headless run, the default button answers. The last test covers how the environment decides
 * whether a run is headless.
 */
#include "platform/message_box.h"
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

// These are the Win32 values, so code that passes or compares plain numbers keeps working.
TEST(MessageBox, ResultCodesAndFlagsKeepTheirValues) {
    EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ((std::vector<unsigned>{MB_OK, MB_OKCANCEL, MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL,
                                     MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING, MB_ICONINFORMATION, MB_DEFBUTTON2,
                                     MB_DEFBUTTON3}),
              (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 0x10, 0x20, 0x30, 0x40, 0x100, 0x200}));
}

TEST(MessageBox, DefaultButtonAnswersWhenNothingIsScripted) {
    struct Case {
        unsigned type;
        int answer;
    };
    // The default flag picks by position: Yes, No, Cancel with MB_DEFBUTTON2 gives No, the second.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, IDYES}, // no third button: the first
        {MB_RETRYCANCEL, IDRETRY},
    };
    MessageBoxRecorder recorder;
    for (const Case& c : cases)
        EXPECT_EQ(message_box("t", "c", c.type), c.answer) << c.type;
    EXPECT_EQ(recorder.records().size(), std::size(cases));
}

TEST(MessageBox, RecordsUtf8TextAndAnswersFromTheScript) {
    MessageBoxRecorder recorder({IDRETRY, IDNO});
    // The text goes in as cp1251, one byte a letter, and is recorded as UTF-8, two bytes a letter.
    EXPECT_EQ(message_box("\xCE\xF8\xE8\xE1\xEA\xE0", "Error", MB_ABORTRETRYIGNORE | MB_ICONERROR), IDRETRY);
    // Wide text takes another overload but ends in the same UTF-8 records and uses up the same
    // script.
    EXPECT_EQ(message_box(std::wstring_view(L"Save?"), std::wstring_view(L"\x0418\x0433\x0440\x0430"), MB_YESNO), IDNO);
    EXPECT_EQ(message_box("again", "c", MB_YESNO), IDYES); // script spent: default button
    const auto records = recorder.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0"); // "Ошибка"
    EXPECT_EQ(records[0].caption, "Error");
    EXPECT_EQ(records[0].type, MB_ABORTRETRYIGNORE | MB_ICONERROR);
    EXPECT_EQ(records[0].answer, IDRETRY);
    EXPECT_EQ(records[1].caption, "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0");
    EXPECT_EQ(records[2].answer, IDYES);
}

TEST(MessageBox, HeadlessWithoutRecorderAnswersTheDefault) {
    ASSERT_TRUE(is_headless()); // the test runner sets VERDEL_HEADLESS=1
    // The third of Yes, No, Cancel is Cancel.
    EXPECT_EQ(message_box("text", "caption", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
}

TEST(MessageBox, OwnButtonsAnswerTheirIndex) {
    MessageBoxRecorder recorder({1});
    // With own labels the answer is an index from 0, so 1 means "Close Now" here and not IDOK,
    // which has the same value.
    EXPECT_EQ(message_box("report", "Fatal Error!", MB_ICONERROR, {"Send Report", "Close Now"}), 1);
    EXPECT_EQ(message_box("report", "Fatal Error!", MB_ICONERROR, {"Close Now"}), 0); // script spent: the first
    const auto records = recorder.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].buttons, (std::vector<std::string>{"Send Report", "Close Now"}));
    EXPECT_EQ(records[0].type, MB_ICONERROR);
    EXPECT_EQ(records[1].answer, 0);
    // Standard boxes record no labels.
    EXPECT_EQ(message_box("t", "c", MB_OK), IDOK);
    // The standard box is the third call, hence index 2; its empty list tells it from a box with
    // own labels.
    EXPECT_TRUE(recorder.records()[2].buttons.empty());
}

TEST(Headless, FollowsTheEnvironment) {
    const char* old_forced = std::getenv("VERDEL_HEADLESS");
    const char* old_display = std::getenv("DISPLAY");
    const char* old_wayland = std::getenv("WAYLAND_DISPLAY");
    // The text is copied because a later setenv or unsetenv may invalidate what getenv returned.
    // The old pointers are afterwards compared with null and not read.
    const std::string saved_forced = old_forced ? old_forced : "";
    const std::string saved_display = old_display ? old_display : "";
    const std::string saved_wayland = old_wayland ? old_wayland : "";

    ::setenv("VERDEL_HEADLESS", "1", 1);
    ::setenv("DISPLAY", ":0", 1);
    // The forcing variable wins even though a display is named.
    EXPECT_TRUE(is_headless());
    ::unsetenv("VERDEL_HEADLESS");
    EXPECT_FALSE(is_headless());
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // With neither display variable set there is nowhere to show a window.
    EXPECT_TRUE(is_headless());
    ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    // Wayland alone is enough; DISPLAY is still unset.
    EXPECT_FALSE(is_headless());

    // A variable that was not set has to be unset again, and saved cannot tell that from one set
    // to nothing, so old decides.
    const auto restore = [](const char* name, const char* old, const std::string& saved) {
        if (old)
            ::setenv(name, saved.c_str(), 1);
        else
            ::unsetenv(name);
    };
    // Other tests in this program rely on VERDEL_HEADLESS. The checks above are EXPECTs, which go
    // on after a failure, so these lines are still reached.
    restore("VERDEL_HEADLESS", old_forced, saved_forced);
    restore("DISPLAY", old_display, saved_display);
    restore("WAYLAND_DISPLAY", old_wayland, saved_wayland);
}
