#pragma once
// What the trader's buy and sell screens share: the trader, the game step in
// seconds for the row pictures, the money line under the table (renewed at
// the first draw and whenever the money changed), Esc to close, the fade.
#include <string>

#include "vexlo/gui/string_spot.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace tarvo::verdel {

class GameSession;
struct Trader;

class TraderScreen : public vexlo::BasicScreen {
public:
    ~TraderScreen() override;

    void update_money_text();
    vexlo::StringSpot& money_spot() { return money_spot_; }

protected:
    TraderScreen(GameSession& session, Trader& trader, const std::string& path);

    void on_cancel() override;
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

    GameSession& session_;
    Trader& trader_;
    float step_seconds_;

private:
    int last_money_ = -1;
    vexlo::StringSpot money_spot_;
    FaderPushScreenEffect fader_;
};

} // namespace tarvo::verdel
