/*
 * Runs dialogs inside a small application object and checks where they are placed, how far they
 * can be dragged, what an answer reports and when they are deleted. DoDialog or AddDialog
 * registers a dialog under its id, Yes and No reach the application as that id plus 2000 or 3000,
 * and removed dialogs wait for DeletePendingWidgets. The modal test depends on RunLoopStep, which
 * feeds a click to the widget manager. The colour test changes the global gDialogColors, which
 * outlives it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/widgets/dialog.h"
#include "kavo/widgets/dialog_button.h"
#include "kavo/widgets/widget_manager.h"
#include "kavo/support/recording_image.h"

// Framework dialogs through the application's registry: placement, dragging, answers, replacement.
namespace KavoTest {
namespace {

// An application of 800 x 600 that records its button reports; its loop step clicks the point
// given, as a player would.
class DialogApp : public Kavo::KavoAppBase {
public:
    DialogApp() {
        mWidth = 800;
        mHeight = 600;
        mWidgetManager->SetScreenRects(Kavo::Rect(0, 0, 800, 600), Kavo::Rect(0, 0, 800, 600));
    }

    using Kavo::KavoAppBase::ButtonPress;
    void ButtonPress(int id) override { mEvents.push_back("press " + std::to_string(id)); }
    void ButtonDepress(int id) override { mEvents.push_back("depress " + std::to_string(id)); }
    void ModalDialogOpened() override { mEvents.push_back("modal opened"); }
    void ModalDialogClosed() override { mEvents.push_back("modal closed"); }

    bool RunLoopStep(bool& updated) override {
        updated = true;
        // Reports false from the eleventh step on, which bounds a run whose click misses the
        // button.
        if (++mSteps > 10)
            return false;
        mWidgetManager->MouseMove(mClickX, mClickY);
        mWidgetManager->MouseDown(mClickX, mClickY, 1);
        mWidgetManager->MouseUp(mClickX, mClickY, 1);
        return true;
    }

    std::vector<std::string> mEvents;
    int mClickX = 0;
    int mClickY = 0;
    int mSteps = 0;
};

// A dialog that tells when it is deleted.
class WatchedDialog : public Kavo::Dialog {
public:
    WatchedDialog(int id, bool* deleted)
        : Kavo::Dialog(nullptr, nullptr, id, false, L"", L"", L"", Kavo::DIALOG_BUTTONS_NONE), mDeleted(deleted) {}
    ~WatchedDialog() override { *mDeleted = true; }
    // Points at the test's own variable, which must outlive the dialog because the destructor
    // writes to it.
    bool* mDeleted;
};

class DialogTest : public ::testing::Test {
protected:
    DialogApp mApp;
};

TEST_F(DialogTest, DialogWithoutWidthIsHalfTheWidthCentredAFifthDown) {
    Kavo::Dialog* dialog = mApp.DoDialog(3, false, L"Header", L"Some lines", L"", Kavo::DIALOG_BUTTONS_YES_NO);
    EXPECT_EQ(dialog->mWidth, 400);
    EXPECT_EQ(dialog->mX, 200);
    EXPECT_EQ(dialog->mY, 120);
    EXPECT_EQ(dialog->mHeight, dialog->PreferredHeight(400));
    // The buttons are top-level widgets on the bottom line of the content area.
    EXPECT_EQ(dialog->mYesButton->mParent, mApp.mWidgetManager.get());
    // 224 is the dialog's x of 200 plus an inset of 24. The width takes both insets (48) and the
    // gap of 8 from 400 and halves the rest: 172.
    EXPECT_EQ(dialog->mYesButton->mX, 224);
    EXPECT_EQ(dialog->mYesButton->mWidth, (400 - 48 - 8) / 2);
    EXPECT_EQ(dialog->mNoButton->mX, 224 + 172 + 8);
    EXPECT_EQ(dialog->mYesButton->mY, 120 + dialog->mHeight - 24 - 24);
    EXPECT_EQ(mApp.GetDialogCount(), 1);
    EXPECT_EQ(mApp.GetDialog(3), dialog);
}

TEST_F(DialogTest, DragStopsEightPixelsBeyondTheEdge) {
    Kavo::Dialog* dialog = mApp.DoDialog(3, false, L"", L"", L"", Kavo::DIALOG_BUTTONS_NONE);
    Kavo::WidgetManager& manager = *mApp.mWidgetManager;
    manager.MouseMove(210, 125);
    manager.MouseDown(210, 125, 1);
    EXPECT_EQ(mApp.GetCursor(), 2);
    // Grabbed 10 pixels in from its left edge at 200, the dialog would go to x = -510 without the
    // limit.
    manager.MouseDrag(-500, -500);
    EXPECT_EQ(dialog->mX, -8);
    EXPECT_EQ(dialog->mY, -8);
    // With the dialog held at x = 408 the mouse is 1592 pixels in, so the stored grip is cut to
    // 391 as well.
    manager.MouseDrag(2000, 2000);
    EXPECT_EQ(dialog->mX, 800 - 400 + 8);
    EXPECT_EQ(dialog->mY, 600 - dialog->mHeight + 8);
    // The grip stays at least 8 pixels inside the dialog.
    EXPECT_EQ(dialog->mDragMouseX, 400 - 9);
    manager.MouseUp(2000, 2000, 1);
    EXPECT_EQ(mApp.GetCursor(), 0);
}

TEST_F(DialogTest, YesNoDialogAnsweredNoReturns1001AndPressesTheApplicationButtons) {
    Kavo::Dialog* dialog = mApp.DoDialog(5, true, L"Quit?", L"", L"", Kavo::DIALOG_BUTTONS_YES_NO);
    // The point must be set before RunUntilAnswered, whose loop steps click it.
    mApp.mClickX = dialog->mNoButton->mX + 2;
    mApp.mClickY = dialog->mNoButton->mY + 2;
    EXPECT_EQ(dialog->RunUntilAnswered(true), 1001);
    // No is answer 1001 and reaches the application as the dialog's id plus 3000. The dialog has
    // left the registry by now, so its pointer is not used again.
    EXPECT_EQ(mApp.mEvents, (std::vector<std::string>{"modal opened", "press 3005", "depress 3005", "modal closed"}));
    EXPECT_EQ(mApp.GetDialog(5), nullptr);
    EXPECT_EQ(mApp.mWidgetManager->mBaseModalWidget, nullptr);
}

TEST_F(DialogTest, YesButtonPressesIdPlus2000) {
    // No dialog 4 was added; the numbers alone decide the report. 1000 gives 4 + 2000, and 7,
    // which is neither Yes nor No, gives none.
    mApp.DialogButtonPress(4, 1000);
    mApp.DialogButtonDepress(4, 1000);
    mApp.DialogButtonPress(4, 7);
    EXPECT_EQ(mApp.mEvents, (std::vector<std::string>{"press 2004", "depress 2004"}));
}

TEST_F(DialogTest, ReaddingAnIdDeletesTheOldDialogLater) {
    bool firstDeleted = false;
    bool secondDeleted = false;
    auto* first = new WatchedDialog(9, &firstDeleted);
    mApp.AddDialog(first);
    // The registry keeps one dialog per id, so the first is detached from the manager at once, but
    // the object lives until the pending deletes run.
    mApp.AddDialog(new WatchedDialog(9, &secondDeleted));
    EXPECT_FALSE(firstDeleted);
    EXPECT_EQ(first->mWidgetManager, nullptr);
    EXPECT_EQ(mApp.GetDialogCount(), 1);
    mApp.DeletePendingWidgets();
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    EXPECT_FALSE(mApp.KillDialog(10));
    EXPECT_TRUE(mApp.KillDialog(9));
    mApp.DeletePendingWidgets();
    EXPECT_TRUE(secondDeleted);
}

TEST_F(DialogTest, WidgetQueuedInANestedStepWaitsUntilTheStepReturned) {
    bool deleted = false;
    mApp.mUpdateDepth = 2;
    mApp.DeleteWidgetLater(new WatchedDialog(1, &deleted));
    // Queued at depth 2, the dialog must survive a deeper step at 3 and go when the depth is back
    // at 2.
    mApp.mUpdateDepth = 3;
    mApp.DeletePendingWidgets();
    EXPECT_FALSE(deleted);
    mApp.mUpdateDepth = 2;
    mApp.DeletePendingWidgets();
    EXPECT_TRUE(deleted);
    mApp.mUpdateDepth = 0;
}

TEST(DialogColors, DialogWithoutButtonImageTurnsLaterButtonTextBlack) {
    // The table is global and dialogs built earlier may have changed it, so the start value is set
    // here.
    Kavo::gDialogColors[3] = Kavo::Color(255, 255, 255);
    RecordingImage buttonImage(30, 20);
    Kavo::Dialog pictured(nullptr, &buttonImage, 1, false, L"", L"", L"", Kavo::DIALOG_BUTTONS_OK_CANCEL);
    EXPECT_EQ(pictured.GetColor(3), Kavo::Color(255, 255, 255));
    EXPECT_EQ(pictured.mButtonHeight, 20);
    EXPECT_EQ(pictured.mYesButton->mLabel, L"OK");
    // Built for its side effect: having no button image, it turns entry 3 black, which the next
    // dialog picks up although it has an image.
    Kavo::Dialog plain(nullptr, nullptr, 2, false, L"", L"", L"", Kavo::DIALOG_BUTTONS_NONE);
    Kavo::Dialog later(nullptr, &buttonImage, 3, false, L"", L"", L"footer", Kavo::DIALOG_BUTTONS_FOOTER);
    EXPECT_EQ(later.GetColor(3), Kavo::Color(0, 0, 0));
    EXPECT_EQ(later.mYesButton->GetColor(0), Kavo::Color(0, 0, 0)) << "the button follows the dialog's colour";
    EXPECT_EQ(later.mYesButton->mLabel, L"footer");
    EXPECT_EQ(later.mNoButton, nullptr);
}

} // namespace
} // namespace KavoTest
