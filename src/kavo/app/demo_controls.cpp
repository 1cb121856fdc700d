/*
 * Handles the characters typed while a demo plays: they change the speed, pause, step, toggle the
 * sound or set a jump target. A target is an update number, worked out as the demo's length minus
 * the wanted time divided by the frame time in milliseconds. The marker texts use the same
 * relation the other way, from updates to clock time.
 */
#include "kavo/app/demo_controls.h"

#include <cstdio>
#include <cstdlib>

#include "kavo/app/kavo_app_base.h"
#include "platform/clock.h"

namespace Kavo {
namespace {

constexpr size_t kMaxJumpTimeRead = 1000;
constexpr size_t kMaxJumpTimeText = 500;
constexpr const char* kJumpTimeValue = "DemoJumpTime";

} // namespace

// Music and effects are decided separately, each by its own current volume. Zero counts as
// silenced and brings the saved volume back, so the save has to come before the volume is set to
// 0.
void ToggleDemoSound() {
    KavoAppBase* app = gKavoApp;
    if (app == nullptr)
        return;
    if (app->GetMusicVolume() != 0) {
        app->mSavedMusicVolume = app->GetMusicVolume();
        app->SetMusicVolume(0);
    } else {
        app->SetMusicVolume(app->mSavedMusicVolume);
    }
    if (app->GetSfxVolume() != 0) {
        app->mSavedSfxVolume = app->GetSfxVolume();
        app->SetSfxVolume(0);
    } else {
        app->SetSfxVolume(app->mSavedSfxVolume);
    }
}

int ShowDemoMarkerList() { return -1; }

int ShowDemoJumpToTime() { return -1; }

std::vector<std::string> DemoMarkerListTexts(const KavoAppBase& app) {
    std::vector<std::string> texts;
    for (const DemoMarker& marker : app.mDemoMarkers) {
        if (marker.mUpdate <= app.mUpdateCount)
            continue;
        // The product is formed in 64 bits before the division. At a frame time of 10, a marker
        // 6000 updates before the end gives 60 seconds, shown as 00:01:00.
        const int seconds = static_cast<int>(int64_t(app.mDemoLength - marker.mUpdate) * app.mFrameTime / 1000);
        char time[40];
        std::snprintf(time, sizeof(time), " (%02d:%02d:%02d)", seconds / 3600, seconds / 60 % 60, seconds % 60);
        texts.push_back(marker.mName + time);
    }
    return texts;
}

int ParseDemoJumpSeconds(const std::string& text) {
    int total = 0;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        // For "1:02:03" the total runs 1, 62, 3723. In the last piece the count is larger than the
        // text, and substr cuts it to what is left.
        total = total * 60 + std::atoi(text.substr(start, colon - start).c_str());
        if (colon == std::string::npos)
            return total;
        start = colon + 1;
    }
}

std::string DemoJumpTimeText(KavoAppBase& app) {
    std::string text = app.RegistryReadStringDirect(kJumpTimeValue);
    if (text.size() > kMaxJumpTimeRead)
        text.clear();
    // A stored terminator ends the text.
    return text.substr(0, text.find('\0'));
}

void ApplyDemoJumpTime(KavoAppBase& app, const std::string& text) {
    const std::string kept = text.substr(0, kMaxJumpTimeText);
    app.RegistryWriteStringDirect(kJumpTimeValue, kept);
    const int seconds = ParseDemoJumpSeconds(kept);
    // With the extra second the jump lands ahead of a marker whose listed time was rounded down.
    // At a frame time of 10, a marker 60.5 seconds before the end is listed as 00:01:00, and
    // entering 1:00 goes to 6100 updates before the end.
    app.mFastForwardTarget = app.mDemoLength - static_cast<int32_t>(int64_t(seconds + 1) * 1000 / app.mFrameTime);
}

void KavoAppBase::DemoControlChar(int character) {
    const auto before = [this](int milliseconds) { mFastForwardTarget = mDemoLength - milliseconds / mFrameTime; };
    switch (character) {
    case '+': mUpdateMultiplier *= 1.5; break;
    case '-': mUpdateMultiplier /= 1.5; break;
    case '=': mUpdateMultiplier = 1.0; break;
    case '0': mFastForwardTarget = mDemoLength; break;
    case '4': before(120000); break;
    case '5': before(90000); break;
    case '6': before(60000); break;
    case '7': before(30000); break;
    case '8': before(10000); break;
    case '9': before(5000); break;
    case 'J':
    case 'j': ShowDemoJumpToTime(); break;
    case 'L':
    case 'l': ShowDemoMarkerList(); break;
    case 'M':
    case 'm': mFastForwardToEnd = true; break;
    case 'N':
    case 'n':
        mFastForwardTarget = mUpdateCount + 1;
        mStepRedraw = true;
        break;
    case 'P':
    case 'p':
        mPaused = !mPaused;
        ResetFrameTimer();
        break;
    case 'S':
    case 's': ToggleDemoSound(); break;
    default: break;
    }
}

} // namespace Kavo
