#include "kavo/app/kavo_app_base.h"

#include "kavo/common.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/crash_details.h"

namespace Kavo {

std::string KavoAppBase::GetCrashInfo() {
    const uint32_t seconds = (platform::tick_count() - mConstructionTick) / 1000;
    return "Product: " + mProductName + "\r\n" + "Version: " + mProductVersion + "\r\n" + "Time Loaded: " +
           StrFormat("%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)) +
           "\r\nFullscreen: " + (mWindowed ? "No" : "Yes") +
           StrFormat("\r\nPrimary ThreadId: %X\r\n", unsigned(platform::main_thread_id()));
}

void KavoAppBase::CopyToClipboard(const std::string& text) {
    if (mPlayingDemo)
        return;
    platform::set_clipboard_text(text);
}

} // namespace Kavo
