/*
 * Exercises URL opening, the crash report's text and the version lookup on an application running
 * under a manual clock. The platform layer records opened URLs in a list shared by the tests,
 * which the fixture empties before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/url_open.h"

// The application's URL opening, product version and crash information.
namespace KavoTest {
namespace {

class UrlApp : public Kavo::KavoAppBase {
public:
    // Notes the failure first, then lets the base class handle it as usual.
    void URLOpenFailed(const std::string& url) override {
        mFailed.push_back(url);
        Kavo::KavoAppBase::URLOpenFailed(url);
    }
    std::vector<std::string> mFailed;
};

class AppInfoTest : public ::testing::Test {
protected:
    AppInfoTest() { platform::clear_opened_urls(); }
    ~AppInfoTest() override { platform::clear_opened_urls(); }

    // Starts at 5 seconds, in nanoseconds. The clock members precede mApp so that the application
    // is constructed under the manual clock and destroyed before it goes.
    platform::ManualClock mClock{5'000'000'000};
    platform::ScopedClock mScopedClock{mClock};
    UrlApp mApp;
};

TEST_F(AppInfoTest, PendingUrlOpensOnceAndAnotherOpensAtOnce) {
    EXPECT_TRUE(mApp.OpenURL("http://example.com/a", false));
    EXPECT_TRUE(mApp.OpenURL("http://example.com/a", true));
    EXPECT_FALSE(mApp.mShutdownOnURLOpen) << "the repeated call changes nothing";
    EXPECT_TRUE(mApp.OpenURL("http://example.com/b", false));
    EXPECT_EQ(platform::opened_urls(), (std::vector<std::string>{"http://example.com/a", "http://example.com/b"}));
    EXPECT_EQ(mApp.mPendingURL, "http://example.com/b");
    EXPECT_TRUE(mApp.mURLOpenPending);
    // Success ends the pending state, so the same address opens again below and becomes the third
    // entry.
    mApp.URLOpenSucceeded("http://example.com/b");
    EXPECT_FALSE(mApp.mURLOpenPending);
    EXPECT_TRUE(mApp.OpenURL("http://example.com/b", false));
    EXPECT_EQ(platform::opened_urls().size(), 3u);
    EXPECT_TRUE(mApp.mFailed.empty());
}

TEST_F(AppInfoTest, CrashInfoAfterTenHours) {
    mApp.mProductName = "Farm";
    mApp.mProductVersion = "1.2";
    mClock.advance_ms(10ull * 3600 * 1000);
    const std::string info = mApp.GetCrashInfo();
    // The comparison stops before the thread id, which differs from run to run.
    EXPECT_EQ(info.substr(0, info.find("\r\nPrimary ThreadId: ")),
              "Product: Farm\r\nVersion: 1.2\r\nTime Loaded: 10:00:00\r\nFullscreen: No");
    EXPECT_EQ(info.substr(info.size() - 2), "\r\n");
    mApp.mWindowed = false;
    // Another 100 hours and 61 seconds on top of the first 10 hours make 110:01:01: hours run past
    // 24 without turning into days.
    mClock.advance_ms(100ull * 3600 * 1000 + 61 * 1000);
    EXPECT_NE(mApp.GetCrashInfo().find("Time Loaded: 110:01:01\r\nFullscreen: Yes"), std::string::npos);
}

TEST_F(AppInfoTest, ProductVersionOnlyForTheProgramsOwnFile) {
    const std::string program = platform::narrow_path(platform::executable_path());
    EXPECT_FALSE(mApp.GetProductVersion(program).empty());
    // The application starts with its program file's version.
    EXPECT_EQ(mApp.mProductVersion, mApp.GetProductVersion(program));
    EXPECT_EQ(mApp.GetProductVersion(program + ".other"), "");
    EXPECT_EQ(mApp.GetProductVersion(""), "");
}

} // namespace
} // namespace KavoTest
