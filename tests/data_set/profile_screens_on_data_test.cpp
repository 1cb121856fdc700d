// The profile screens on the built data set, driven as a player drives them:
// clicks on the buttons' places and keys through the screen system's input,
// every frame drawn. Closing the name box and opening it again replaces the
// screen that showed it before while the new one already holds its pictures.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "data_set/game_screens_fixture.h"
#include "data_set/screen_layout_check.h"
#include "tarvo/code_page.h"
#include "verdel/progress/user_registry.h"
#include "verdel/screens/main_menu_screen.h"
#include "verdel/screens/place_balloon.h"
#include "verdel/screens/profile_screens.h"

namespace verdel = tarvo::verdel;
namespace vexlo = tarvo::vexlo;

namespace {

class ProfileScreensOnData : public GameScreensFixture {
protected:
    // The main menu with its select screen over it.
    verdel::SelectUserScreen& open_main_menu() {
        verdel::show_main_menu(*session);
        steps(4);
        auto* menu = dynamic_cast<verdel::MainMenuScreen*>(screens().top_screen());
        if (menu) {
            press(menu->change_user_button());
            steps(12);
        }
        return top<verdel::SelectUserScreen>();
    }
    template <class Screen>
    Screen& top() {
        auto* screen = dynamic_cast<Screen*>(screens().top_screen());
        EXPECT_NE(screen, nullptr);
        if (!screen)
            throw std::runtime_error("not the screen on top");
        return *screen;
    }
    // A click on the middle of the button, then the screens run and draw.
    void press(vexlo::Control& button) {
        const auto at = verdel::control_centre(button);
        click(at.x(), at.y());
        steps(12);
    }
    void press_key(int virtual_key) {
        key(virtual_key);
        steps(12);
    }
    // Letters as the application hands the window's characters to the focused widget.
    void type(const std::wstring& text) {
        for (wchar_t c : text)
            app->mWidgetManager->KeyChar(c);
        steps(2);
    }
};

} // namespace

// Cancel and Esc each close the name box; New opens it again, and every frame is drawn.
TEST_F(ProfileScreensOnData, NewCancelNewDrawsEveryFrame) {
    session->set_user(session->users().create_user("Ann"));
    session->users().create_user("Bob");
    verdel::SelectUserScreen& select = open_main_menu();
    for (const bool by_escape : {false, true, false}) {
        SCOPED_TRACE(by_escape ? "Esc" : "Cancel");
        press(select.new_button());
        auto& name_box = top<verdel::NewUserScreen>();
        if (by_escape)
            press_key(platform::VK_ESCAPE);
        else
            press(name_box.cancel_button());
        EXPECT_EQ(&top<verdel::SelectUserScreen>(), &select);
    }
    press(select.new_button());
    auto& name_box = top<verdel::NewUserScreen>();
    type(L"Dora");
    EXPECT_EQ(name_box.edit().text(), L"Dora");
    press(name_box.ok_button());
    EXPECT_TRUE(session->users().has_user("Dora"));
    ASSERT_TRUE(session->has_user());
    EXPECT_EQ(session->user()->name(), "Dora");
    top<verdel::MainMenuScreen>();
}

// A first start opens the name box by itself; after Cancel the empty list stays, OK, Enter and
// Esc leave it there, and New is the way on.
TEST_F(ProfileScreensOnData, AFirstStartLeadsOnThroughNewAfterCancel) {
    verdel::show_main_menu(*session);
    steps(12);
    press(top<verdel::NewUserScreen>().cancel_button());
    auto& select = top<verdel::SelectUserScreen>();
    EXPECT_EQ(select.list().item_count(), 0);
    press(select.ok_button());
    press_key(platform::VK_RETURN);
    press_key(platform::VK_ESCAPE);
    EXPECT_EQ(&top<verdel::SelectUserScreen>(), &select);
    press(select.new_button());
    top<verdel::NewUserScreen>();
    type(L"Eve");
    press_key(platform::VK_RETURN);
    ASSERT_TRUE(session->has_user());
    EXPECT_EQ(session->user()->name(), "Eve");
    top<verdel::MainMenuScreen>();
}

// A name already listed is refused with a word under the box, which goes once the name is free; names
// are told apart by every letter, so the same name in other letters is a new one.
TEST_F(ProfileScreensOnData, ATakenNameIsRefusedWithAWord) {
    session->set_user(session->users().create_user("Mira"));
    verdel::SelectUserScreen& select = open_main_menu();
    const struct {
        const wchar_t* name;
        bool taken;
    } cases[] = {{L"Mira", true}, {L"mira", false}, {L"Miran", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(tarvo::to_narrow_string(c.name));
        press(select.new_button());
        auto& name_box = top<verdel::NewUserScreen>();
        type(c.name);
        EXPECT_EQ(name_box.ok_button().is_enabled(), !c.taken);
        EXPECT_EQ(name_box.shows_name_taken(), c.taken);
        if (c.taken) {
            expect_text(name_box.name_taken(), "name taken");
            ScreenLayoutCheck check("name box");
            check.add_controls(name_box.control());
            check.add_text(name_box.name_taken(), name_box.control(), "name taken");
            for (const std::string& fault : check.faults())
                ADD_FAILURE() << fault;
        }
        press(name_box.cancel_button());
    }
}
