#pragma once
// The flower shop of a farm, opened from the farm shop's boxes: the stored
// products as flowers in a basket, the farm's bouquet orders and the
// product-selling panel.
#include "tarvo/vexlo/screens/basic_screen.h"

namespace tarvo::verdel {

class GameSession;

class BouquetsScreen : public vexlo::BasicScreen {
public:
    explicit BouquetsScreen(GameSession& session);
    ~BouquetsScreen() override;

    // Pops the screen (the back button and Esc).
    void close();

protected:
    void on_cancel() override;
};

} // namespace tarvo::verdel
