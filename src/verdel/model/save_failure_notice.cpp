/*
 * Turns a failed save result into one warning box with an OK button, and does nothing for a
 * successful one.
 */
#include "verdel/model/save_failure_notice.h"

#include "kavo/app/kavo_app_base.h"
#include "platform/code_page.h"
#include "platform/message_box.h"
#include "verdel/model/data_archives.h"

namespace tarvo::verdel {

void tell_player_if_not_saved(const SaveResult& result) {
    if (result)
        return;
    const std::string text = "Your progress could not be saved. " + result.message() +
                             ".\nFree some disk space or check the folder's permissions; the previous copy is kept.";
    const unsigned flags = platform::MB_OK | platform::MB_ICONWARNING;
    // The application's box takes wide text, converted from code page 1251; without an
    // application, the platform's box gets the narrow text.
    if (Kavo::gKavoApp != nullptr)
        Kavo::gKavoApp->MsgBoxW(platform::cp1251::to_wide(text), Kavo::gKavoApp->mWindowTitle, flags);
    else
        platform::message_box(text, game_title, flags);
}

} // namespace tarvo::verdel
