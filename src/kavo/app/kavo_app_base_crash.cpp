/*
 * Puts text on the clipboard, except during demo playback, which leaves the clipboard untouched.
 */
#include "kavo/app/kavo_app_base.h"

#include "platform/clipboard.h"

namespace Kavo {

void KavoAppBase::CopyToClipboard(const std::string& text) {
    if (mPlayingDemo)
        return;
    platform::set_clipboard_text(text);
}

} // namespace Kavo
