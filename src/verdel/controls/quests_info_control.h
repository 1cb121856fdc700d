#pragma once
// One quest of the journal on the quest screen: its title, the portrait of
// the person who gave it, and one small picture per task, with the count
// where the task asks for a number of items (the player's stock beside it
// while the option "options/@show_capacity" is on, in the complete colour
// once the stock suffices). Tasks 1 to 5 make the first row, the rest a
// second. Laid out once, when built; its size is known then. Styles from
// the common properties "root/quest_screen/count_text" and
// "root/quest_screen/quests_tasks". Takes no input.
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/color.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/image_spot.h"
#include "vexlo/gui/text_spot.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/progress/quest_journal.h"

namespace Kavo {
class Font;
class MemoryImage;
} // namespace Kavo

namespace tarvo::verdel {

class Game;

class QuestsInfoControl : public vexlo::Control {
public:
    struct TaskPicture {
        std::shared_ptr<vexlo::ImageSpot> picture;
        // Empty for a task without a count.
        std::shared_ptr<vexlo::TextSpot> count_text;
    };

    QuestsInfoControl(Game& game, const std::string& person, const std::wstring& title,
                      const std::vector<QuestJournal::Task>& tasks);
    ~QuestsInfoControl() override;

    const vexlo::ImageSpot& portrait() const { return portrait_; }
    vexlo::TextSpot& header() const { return header_.spot(); }
    const std::vector<TaskPicture>& task_pictures() const { return task_pictures_; }

    void on_draw(Kavo::Graphics& g) override;

private:
    // The count texts' looks, read once per entry.
    struct CountStyle {
        CountStyle();
        Kavo::Font* font = nullptr;
        Kavo::Color colour;
        Kavo::Color complete_colour;
        std::wstring separator;
    };

    // A picture of the quests' mini-picture folder, sized to it (0 x 0 without one).
    void show_picture(vexlo::ImageSpot& spot, const std::string& name);
    std::shared_ptr<vexlo::TextSpot> make_count_text(Game& game, const QuestJournal::Task& task,
                                                     const CountStyle& style);

    vexlo::ImageSpot portrait_;
    TextSpotProp header_;
    std::vector<TaskPicture> task_pictures_;
    // The skin's cache holds the pictures too; these keep them for the entry's life.
    std::vector<std::shared_ptr<Kavo::MemoryImage>> pictures_;
};

} // namespace tarvo::verdel
