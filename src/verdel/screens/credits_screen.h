#pragma once
// The credits: lines of the language strings carried across a black screen
// by crawling pests, five rows at a time, starting again after the last,
// until Esc. Kept in a file-level holder (show_credits_screen).
#include <memory>
#include <string>
#include <vector>

#include "tarvo/math/vector2.h"
#include "tarvo/stopwatch.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/screens/basic_screen.h"

namespace Kavo {
class MemoryImage;
}

namespace tarvo::verdel {

class GameSession;

class CreditsScreen : public vexlo::BasicScreen {
public:
    // One row: a walking pest with its line trailing it.
    struct Chunk {
        Chunk(const std::wstring& line, bool to_the_right, int y);
        // Moves the row by 100 pixels a second.
        void update(float seconds);

        std::shared_ptr<vexlo::AnimationSpot> animation;
        std::shared_ptr<Kavo::MemoryImage> mirrored_image;
        vexlo::TextSpot text;
        bool to_the_right;
        math::Vector2<float> position;
        bool finished = false;
    };

    explicit CreditsScreen(GameSession& session);
    ~CreditsScreen() override;

    const std::vector<std::wstring>& lines() const { return lines_; }
    const std::vector<std::shared_ptr<Chunk>>& rows() const { return rows_; }
    int next_line() const { return next_line_; }

protected:
    void on_hide() override;
    void on_calculate() override;
    void on_cancel() override;
    void on_draw(Kavo::Graphics& g) override;

private:
    void add_row();

    GameSession& session_;
    float step_seconds_;
    Stopwatch stopwatch_;
    std::vector<std::wstring> lines_;
    int next_line_ = 0;
    vexlo::StringSpot back_label_;
    std::vector<std::shared_ptr<Chunk>> rows_;
};

} // namespace tarvo::verdel
