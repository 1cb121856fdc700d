#pragma once
// The page on which the player spends a skill point: the girl and helper
// pictures, one selectable glass per skill with its icon and level number,
// the description of the skill under the cursor, and an accept button
// (level-up mode) or an OK button (browse mode, which changes nothing).
// Level-up mode plays "data/sounds/level_up" and preselects a random
// selectable skill. The page never closes its screen: the screen reads
// accept_pressed and cancel_pressed. Layout from the language properties
// under "root/level_up"; pictures from the game's resource cache (group
// "common"), not drawn when missing.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tarvo/math/point2.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/image_spot.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/property_spot_holder.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/text_spot.h"
#include "verdel/controls/image_spot_prop.h"
#include "verdel/controls/progress_anim_spot.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/progress/skills.h"

namespace Kavo {
class Image;
class MemoryImage;
} // namespace Kavo

namespace tarvo::verdel {

class Game;
class GameSession;

class LevelUpControl : public vexlo::Control {
public:
    // A skill's icon, placed by "root/level_up/icons/" + the skill name.
    struct IconData {
        IconData(vexlo::Control& page, const std::string& skill, Kavo::Image* picture);
        vexlo::ImageSpot icon;
        std::shared_ptr<vexlo::PropertySpotHolder> holder;
    };
    class SkillSelecter;
    class SkillPicture;

    // On the session's game. Without its back picture the page is 0 x 0 (logged).
    LevelUpControl(GameSession& session, bool browse);
    LevelUpControl(Game& game, bool browse);
    ~LevelUpControl() override;

    bool accept_pressed() const { return accepted_; }
    bool cancel_pressed() const { return ok_pressed_; }
    bool is_browse() const { return browse_; }

    // The icon, the selecter and the level text of one skill.
    void add_skill(const std::string& name);
    // Spends one skill point and takes the selected skill's level, once.
    void on_accept();
    void on_ok();

    SkillSelecter* selection() const { return selection_; }
    // Null for a skill without a selecter.
    SkillSelecter* selecter(const std::string& name) const;
    const std::map<std::string, SkillChoice>& choices() const { return choices_; }
    const std::vector<std::shared_ptr<IconData>>& icons() const { return icons_; }
    // Null for a skill without a level text.
    vexlo::TextSpot* level_text(const std::string& name) const;
    vexlo::TextSpot& description() const { return description_.spot(); }
    // What the page says of a skill: "root/level_desc/@" + its name, and for a locked row why, the
    // text "root/level_desc/@" + the lock's name (lock_of) after it.
    static std::wstring description_of(const std::string& name, const char* lock);
    // Why a skill's row is locked: "no_helper", "full" (nothing left to learn), null when it is not.
    const char* lock_of(const std::string& name) const;
    vexlo::StringButton& accept_button() { return accept_button_; }
    vexlo::StringButton& ok_button() { return ok_button_; }

    // The page follows the pointer too: a locked selecter sees no moves.
    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

private:
    friend class SkillSelecter;

    void add_icon(const std::string& name);
    void add_selecter(const std::string& name);
    void add_level_text(const std::string& name);
    // Helper skills are locked while the game has no helper.
    bool helper_missing(const std::string& name) const;
    // The first hovered selecter in name order, a locked one included, or the selection.
    SkillSelecter* focus() const;
    void draw_pictures(Kavo::Graphics& g, const SkillSelecter* focus);
    // The selected skill shows the level it is about to take until the
    // point is spent; every other skill the levels taken.
    void show_levels();

    Game* game_;
    Kavo::Image* back_picture_;
    ImageSpotProp girl_;
    ImageSpotProp helper_;
    ImageSpotProp girl_highlight_;
    ImageSpotProp helper_highlight_;
    std::vector<std::shared_ptr<IconData>> icons_;
    std::map<std::string, std::shared_ptr<TextSpotProp>> level_texts_;
    std::map<std::string, std::shared_ptr<SkillSelecter>> selecters_;
    SkillSelecter* selection_ = nullptr;
    std::map<std::string, SkillChoice> choices_;
    vexlo::StringButton accept_button_;
    vexlo::StringButton ok_button_;
    bool accepted_ = false;
    bool ok_pressed_ = false;
    bool browse_;
    // Placed and styled ("font", "color") by "root/level_up/description".
    TextSpotProp description_;
    // The skill the description was last written for.
    const SkillSelecter* described_ = nullptr;
    std::optional<math::Point2<int>> pointer_; // none until the first move
};

// One skill's glass on the page, placed by "root/level_up/progresses/" +
// the skill name; a press on it or on the skill's round picture selects the
// skill, and in level-up mode the glass then shows the gain. Shows the hand
// cursor.
class LevelUpControl::SkillSelecter : public vexlo::Control {
public:
    // `icon` is the skill's picture on the page, drawn by the page.
    SkillSelecter(LevelUpControl& owner, const std::string& name, bool browse, const vexlo::BasicSpot& icon);
    ~SkillSelecter() override;

    // Deselects the owner's selection first.
    void select();
    void deselect();
    bool is_selected() const { return selected_; }
    // The point (window coordinates) lies inside the selecter or its picture.
    bool covers(const math::Point2<int>& point) const;
    // The last cursor position seen lies inside the selecter or its picture.
    bool is_hovered() const;
    const std::string& name() const { return name_; }
    ProgressAnimSpot& glass() { return glass_; }
    // Where presses on the skill's picture are taken: over the picture where the page draws it.
    SkillPicture& picture() { return *picture_; }
    // Follows the picture's place on the page.
    void place_picture();

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

private:
    LevelUpControl& owner_;
    std::string name_;
    const vexlo::BasicSpot& icon_;
    std::unique_ptr<SkillPicture> picture_;
    vexlo::PropertyControlHolder holder_;
    ProgressAnimSpot glass_;
    // None until the first move: hovers nothing.
    std::optional<math::Point2<int>> cursor_position_;
    bool selected_ = false;
    math::Point2<int> highlight_position_;
    bool browse_;
    Kavo::Image* selected_picture_ = nullptr;
    Kavo::Image* hover_picture_ = nullptr;
    // The left-right mirrored pictures of a skill that is not a helper skill.
    std::shared_ptr<Kavo::MemoryImage> mirrored_selected_;
    std::shared_ptr<Kavo::MemoryImage> mirrored_hover_;
};

// The press area of a skill's round picture: a child of its selecter lying over the picture, which
// the page draws; a press there selects the skill.
class LevelUpControl::SkillPicture : public vexlo::Control {
public:
    explicit SkillPicture(SkillSelecter& selecter);

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;

private:
    SkillSelecter& selecter_;
};

} // namespace tarvo::verdel
