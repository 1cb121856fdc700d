/*
 * Keeps the application's dialogs by id and looks after opening links, the product version and the
 * crash summary. DoDialog replaces the dialog with the same id, and AddDialog enters the new one
 * in the map, the list and the widget manager. KillDialog undoes those entries, but normally only
 * queues the object, because a dialog may be closed from within its own handler.
 * DeletePendingWidgets frees queued objects according to update depth, and
 * DeleteDialogsAndPendingWidgets clears everything regardless of it.
 */
#include <cstdio>
#include <sstream>

#include "kavo/app/kavo_app_base.h"
#include "kavo/common.h"
#include "kavo/paths.h"
#include "kavo/widgets/dialog.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/url_open.h"

#ifndef KAVO_PRODUCT_VERSION
#define KAVO_PRODUCT_VERSION ""
#endif

namespace Kavo {
namespace {

// Application buttons pressed by a dialog's first and second button: the dialog id plus these.
constexpr int DIALOG_YES_BUTTON_OFFSET = 2000;
constexpr int DIALOG_NO_BUTTON_OFFSET = 3000;
// The shell's convention: a result of 32 or less is a failure.
constexpr int SHELL_OPEN_FAILURE_LIMIT = 32;

} // namespace

Dialog* KavoAppBase::NewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int buttonMode) {
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

// The old dialog is closed before the new one is built, so the two are not registered side by
// side.
Dialog* KavoAppBase::DoDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                              const std::wstring& footer, int buttonMode) {
    KillDialog(id);
    Dialog* dialog = NewDialog(id, modal, header, lines, footer, buttonMode);
    AddDialog(id, dialog);
    return dialog;
}

Dialog* KavoAppBase::GetDialog(int id) {
    const auto found = mDialogMap.find(id);
    return found != mDialogMap.end() ? found->second : nullptr;
}

void KavoAppBase::AddDialog(Dialog* dialog) { AddDialog(dialog->mId, dialog); }

// Registration hands the dialog over: KillDialog later queues it for deletion. It must not already
// be registered under this id, since the call below would then queue the very object being added.
void KavoAppBase::AddDialog(int id, Dialog* dialog) {
    KillDialog(id);
    // Zero width means the dialog has not been laid out yet. In an 800 by 600 application it
    // becomes 400 wide and is placed at x 200, y 120.
    if (dialog->mWidth == 0) {
        const int width = mWidth / 2;
        dialog->Resize(dialog->mX, dialog->mY, width, dialog->PreferredHeight(width));
        dialog->Move((mWidth - dialog->mWidth) / 2, mHeight / 5);
    }
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AddWidget(dialog);
    if (dialog->IsModal()) {
        mWidgetManager->AddBaseModalDefault(dialog);
        ModalDialogOpened();
    }
}

bool KavoAppBase::KillDialog(Dialog* dialog) { return KillDialog(dialog->mId); }

bool KavoAppBase::KillDialog(int id) { return KillDialog(id, true, true); }

// Returns false for an unknown id. With deleteWidget false the object stays alive and the caller
// has to free it, as the map and list no longer hold it.
bool KavoAppBase::KillDialog(int id, bool removeWidget, bool deleteWidget) {
    const auto found = mDialogMap.find(id);
    if (found == mDialogMap.end())
        return false;
    Dialog* dialog = found->second;
    // A result of -1 becomes 0 on closing; one already given is kept.
    if (dialog->mResult == -1)
        dialog->mResult = 0;
    mDialogList.remove(dialog);
    mDialogMap.erase(found);
    // Deletion implies removal, or the widget manager would be left with a pointer to a freed
    // widget.
    if (removeWidget || deleteWidget)
        mWidgetManager->RemoveWidget(dialog);
    if (dialog->IsModal()) {
        ModalDialogClosed();
        mWidgetManager->RemoveBaseModal(dialog);
    }
    if (deleteWidget)
        DeleteWidgetLater(dialog);
    return true;
}

int KavoAppBase::GetDialogCount() { return static_cast<int>(mDialogMap.size()); }

// Turns a dialog's button into an application button: for dialog 5, ID_YES presses 2005 and ID_NO
// presses 3005. Other button ids are ignored.
void KavoAppBase::DialogButtonPress(int dialogId, int buttonId) {
    if (buttonId == Dialog::ID_YES)
        ButtonPress(dialogId + DIALOG_YES_BUTTON_OFFSET);
    else if (buttonId == Dialog::ID_NO)
        ButtonPress(dialogId + DIALOG_NO_BUTTON_OFFSET);
}

void KavoAppBase::DialogButtonDepress(int dialogId, int buttonId) {
    if (buttonId == Dialog::ID_YES)
        ButtonDepress(dialogId + DIALOG_YES_BUTTON_OFFSET);
    else if (buttonId == Dialog::ID_NO)
        ButtonDepress(dialogId + DIALOG_NO_BUTTON_OFFSET);
}

// The depth is stored with the widget so that a nested update does not free what an outer one may
// still be using. A widget queued at depth 1 survives a clean-up at depth 2 and goes at depth 1.
void KavoAppBase::DeleteWidgetLater(Widget* widget) { mSafeDeleteWidgets.emplace(mUpdateDepth, widget); }

void KavoAppBase::DeletePendingWidgets() {
    // A deleted widget may queue others; take one at a time from the front of the key order.
    for (auto it = mSafeDeleteWidgets.lower_bound(mUpdateDepth); it != mSafeDeleteWidgets.end();
         it = mSafeDeleteWidgets.lower_bound(mUpdateDepth)) {
        Widget* widget = it->second;
        // The entry is removed before the delete, because the widget's destructor may change the
        // container.
        mSafeDeleteWidgets.erase(it);
        delete widget;
    }
}

// Killing a dialog adds it to the pending widgets, so the dialogs must go first. The loop relies
// on each dialog being registered under its own mId.
void KavoAppBase::DeleteDialogsAndPendingWidgets() {
    while (!mDialogList.empty())
        KillDialog(mDialogList.front()->mId);
    for (auto& entry : mSafeDeleteWidgets)
        delete entry.second;
    mSafeDeleteWidgets.clear();
}

// A repeated request for the address already pending returns true without opening it again, and
// keeps the earlier shutdown choice. A successful start leaves the request pending until
// URLOpenSucceeded or URLOpenFailed ends it.
bool KavoAppBase::OpenURL(const std::string& url, bool shutdownAfter) {
    if (mURLOpenPending && url == mPendingURL)
        return true;
    // The request is filled in before the open call, since URLOpenSucceeded and URLOpenFailed work
    // on these fields.
    mShutdownOnURLOpen = shutdownAfter;
    mURLOpenPending = true;
    mPendingURL = url;
    mURLOpenTime = platform::tick_count();
    if (platform::open_url(url) <= SHELL_OPEN_FAILURE_LIMIT) {
        URLOpenFailed(url);
        return false;
    }
    return true;
}

void KavoAppBase::URLOpenFailed(const std::string& url) {
    (void)url;
    mURLOpenPending = false;
}

void KavoAppBase::URLOpenSucceeded(const std::string& url) {
    (void)url;
    mURLOpenPending = false;
    if (mShutdownOnURLOpen)
        Shutdown();
}

// Programs here carry no version resource: the version is the one the build was given, and only
// the program's own file has it.
std::string KavoAppBase::GetProductVersion(const std::string& path) {
    const std::string programPath = platform::narrow_path(platform::executable_path());
    const std::string folded = StringToLower(path);
    // The path matches in full or, when it has no directory, by file name alone; case is ignored
    // in both.
    const bool ownFile = folded == StringToLower(programPath) ||
                         (GetFileDir(path).empty() && folded == StringToLower(GetFileName(programPath)));
    return ownFile ? std::string(KAVO_PRODUCT_VERSION) : std::string();
}

std::string KavoAppBase::GetCrashInfo() {
    // Unsigned subtraction stays right across one wrap of the tick counter. An elapsed 3725000 ms
    // gives 3725 seconds, printed as 01:02:05.
    const uint32_t seconds = (platform::tick_count() - mConstructionTick) / 1000;
    char loaded[32];
    std::snprintf(loaded, sizeof(loaded), "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    std::ostringstream threadId;
    threadId << std::hex << std::uppercase << mMainThreadId;
    return "Product: " + mProductName + "\r\n" + "Version: " + mProductVersion + "\r\n" + "Time Loaded: " + loaded +
           "\r\nFullscreen: " + (mWindowed ? "No" : "Yes") + "\r\nPrimary ThreadId: " + threadId.str() + "\r\n";
}

} // namespace Kavo
