/*
 * Runs the page on which a level's skill point is spent, or on which the skills are only looked
 * through in browse mode. The constructor gets the possible choices from the game's skills, builds
 * an icon, a selecter and a level text for each, disables the locked ones and selects a random one
 * of the rest. A press on a selecter or on its picture ends in SkillSelecter::select, which moves
 * the page's single selection_ and previews the gain. on_accept then applies the selected choice
 * once. Each draw works out the focused skill anew and takes the description and the highlighted
 * figure from it.
 */
#include "verdel/controls/level_up_control.h"

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "platform/crt_random.h"
#include "tarvo/logger.h"
#include "vexlo/audio/sounds.h"
#include "verdel/farm/bug_animation_selecter.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string group = "common";
const std::string page_path = "root/level_up";
const std::string level_up_button_style = "root/button_styles/normal_small";

Kavo::Image* resource_picture(const std::string& name) { return ResourceManager::instance()->image(group, name); }

// The word may stand anywhere in the name. This one test decides the lock, the disabled icon, the
// highlighted figure and the mirroring, so a new skill's name has to follow it.
bool is_helper_skill(const std::string& name) { return name.find("helper") != std::string::npos; }

vexlo::StringButton::Params button_params(vexlo::Control& page, const std::string& path) {
    return {page, path, level_up_button_style, nullptr};
}

} // namespace

LevelUpControl::IconData::IconData(vexlo::Control& page, const std::string& skill, Kavo::Image* picture)
    : holder(std::make_shared<vexlo::PropertySpotHolder>(icon, page, page_path + "/icons/" + skill, false, false)) {
    icon.set_image(picture);
    // Without a picture there is no size to take over, and the spot keeps what the holder gave it.
    if (picture)
        holder->set_dimensions({picture->GetWidth(), picture->GetHeight()});
}

LevelUpControl::LevelUpControl(GameSession& session, bool browse) : LevelUpControl(session.game(), browse) {}

// Each figure and its highlight are placed by the same node, so the two lie exactly over each
// other and either can be drawn in the other's place.
LevelUpControl::LevelUpControl(Game& game, bool browse)
    : game_(&game),
      back_picture_(resource_picture("data/game/level_up/level_up_back")),
      girl_(*this, page_path + "/girl", group),
      helper_(*this, page_path + "/helper", group),
      girl_highlight_(*this, page_path + "/girl", group),
      helper_highlight_(*this, page_path + "/helper", group),
      accept_button_(button_params(*this, page_path + "/level_up_button")),
      ok_button_(button_params(*this, page_path + "/ok")),
      browse_(browse),
      description_(*this, page_path + "/description", group) {
    // The shared node would give both spots of a pair the same picture, so the highlights get
    // their own after construction.
    girl_highlight_.spot().set_image(resource_picture("data/game/level_up/girl_highlight"));
    helper_highlight_.spot().set_image(resource_picture("data/game/level_up/helper_highlight"));
    accept_button_.set_label(skin_text("root/button/level_up/@label"));
    accept_button_.set_on_click([this] { on_accept(); });
    ok_button_.set_label(skin_text("root/button/ok/@label"));
    ok_button_.set_on_click([this] { on_ok(); });

    if (back_picture_) {
        set_dimensions({back_picture_->GetWidth(), back_picture_->GetHeight()});
    } else {
        set_dimensions({0, 0});
        default_warning_channel.entry() << "Level-up page: no picture data/game/level_up/level_up_back, the page is 0 x 0"
                                        << std::endl;
    }

    // Fills the map that the rest of the page goes by; a skill without a choice here gets no icon,
    // selecter or level text.
    game.skills().build_choices(choices_);
    std::vector<SkillSelecter*> candidates;
    for (const auto& [name, choice] : choices_) {
        add_skill(name);
        SkillSelecter& selecter = *selecters_.at(name);
        selecter.glass().set_progress(choice.progress_before);
        // Equal values mean no preview yet; select() raises the second one for the chosen skill.
        selecter.glass().set_next_progress(choice.progress_before);
        if (lock_of(name))
            selecter.disable();
        else
            candidates.push_back(&selecter);
    }
    // The check also keeps the remainder from dividing by zero. With 3 candidates a random 7 picks
    // index 1. When all skills are locked nothing is selected, a case on_accept handles.
    if (!candidates.empty())
        candidates[size_t(platform::crt_rand()) % candidates.size()]->select();

    // Comes after the selection, so the chosen skill's number already includes its gain.
    show_levels();
    accept_button_.set_visible(!browse_);
    ok_button_.set_visible(browse_);
    if (!browse_)
        vexlo::play_sound("data/sounds/level_up");
}

LevelUpControl::~LevelUpControl() {
    // The selecters point back into the page; they leave it first.
    selection_ = nullptr;
    selecters_.clear();
}

bool LevelUpControl::helper_missing(const std::string& name) const {
    return !game_->helper() && is_helper_skill(name);
}

// The order matters: add_selecter takes the last icon in the list as its own.
void LevelUpControl::add_skill(const std::string& name) {
    add_icon(name);
    add_selecter(name);
    add_level_text(name);
}

// The disabled picture depends on the helper alone, so it also appears in browse mode, where
// lock_of does not count a missing helper as a lock. Shared ownership keeps each icon at one
// address while the list grows, which its selecter relies on.
void LevelUpControl::add_icon(const std::string& name) {
    const std::string suffix = helper_missing(name) ? "_disabled" : "";
    icons_.push_back(std::make_shared<IconData>(*this, name, resource_picture("data/game/level_up/" + name + suffix)));
}

void LevelUpControl::add_selecter(const std::string& name) {
    // The skill's icon was added just before.
    auto selecter = std::make_shared<SkillSelecter>(*this, name, browse_, icons_.back()->icon);
    add_child(*selecter);
    selecters_[name] = std::move(selecter);
}

void LevelUpControl::add_level_text(const std::string& name) {
    level_texts_[name] = std::make_shared<TextSpotProp>(*this, page_path + "/level_texts/" + name, group);
}

LevelUpControl::SkillSelecter* LevelUpControl::selecter(const std::string& name) const {
    const auto found = selecters_.find(name);
    return found == selecters_.end() ? nullptr : found->second.get();
}

vexlo::TextSpot* LevelUpControl::level_text(const std::string& name) const {
    const auto found = level_texts_.find(name);
    return found == level_texts_.end() ? nullptr : &found->second->spot();
}

// Can take effect only once, since accepted_ blocks a second press from spending another point.
// With nothing selected the point is spent all the same and no skill gains.
void LevelUpControl::on_accept() {
    if (accepted_)
        return;
    if (!selection_) {
        game_->spend_skill_points(1);
        accepted_ = true;
        return;
    }
    const auto choice = choices_.find(selection_->name());
    if (choice == choices_.end())
        return;
    game_->spend_skill_points(1);
    game_->skills().apply_choice(choice->second);
    // Raised after the choice is applied, so apply_choice gets the old level. It makes up for the
    // preview that show_levels drops once accepted_ is set, and the number on the page stays the
    // same.
    ++choice->second.level;
    accepted_ = true;
}

void LevelUpControl::on_ok() { ok_pressed_ = true; }

// The pointer goes before the selection. Disabled selecters are tested with the position the page
// itself recorded, so the player can still read why a skill is locked. The result is null when
// nothing is under the pointer or selected.
LevelUpControl::SkillSelecter* LevelUpControl::focus() const {
    for (const auto& [name, selecter] : selecters_)
        if (selecter->is_hovered() || (!selecter->is_enabled() && pointer_ && selecter->covers(*pointer_)))
            return selecter.get();
    return selection_;
}

// The lock is itself a text key: "full" appends the text at "root/level_desc/@full" after a space.
std::wstring LevelUpControl::description_of(const std::string& name, const char* lock) {
    std::wstring text = skin_text("root/level_desc/@" + name);
    if (lock)
        text += L" " + skin_text(std::string("root/level_desc/@") + lock);
    return text;
}

// A missing helper is reported before a full skill and does not count in browse mode. A skill is
// full when its choice would leave the progress where it is. Null means the skill can be chosen.
const char* LevelUpControl::lock_of(const std::string& name) const {
    if (!browse_ && helper_missing(name))
        return "no_helper";
    const auto choice = choices_.find(name);
    if (choice != choices_.end() && choice->second.progress_after == choice->second.progress_before)
        return "full";
    return nullptr;
}

vexlo::AcceptResult LevelUpControl::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::PositionEvent*>(&event) != nullptr);
}

// Only notes where the pointer is, for focus(); the event is not taken, so the selecters can still
// use it.
vexlo::ProcessResult LevelUpControl::process_event(const vexlo::events::Event& event) {
    if (const auto* move = dynamic_cast<const vexlo::PositionEvent*>(&event))
        pointer_ = move->position();
    return vexlo::ProcessResult();
}

// The girl is highlighted unless a helper skill has the focus, so she is also the one lit when
// nothing has. The helper is drawn second, over her, and needs a focus plus either a helper in the
// game or browse mode.
void LevelUpControl::draw_pictures(Kavo::Graphics& g, const SkillSelecter* focus) {
    const bool helper_focus = focus && is_helper_skill(focus->name());
    ImageSpotProp& first = helper_focus ? girl_ : girl_highlight_;
    ImageSpotProp& second = helper_focus ? helper_highlight_ : helper_;
    first.spot().draw(&g);
    if (focus && (game_->helper() || browse_))
        second.spot().draw(&g);
}

void LevelUpControl::show_levels() {
    for (const auto& [name, text] : level_texts_) {
        const auto choice = choices_.find(name);
        if (choice == choices_.end())
            continue;
        // The selected skill shows the level it would reach: at level 3 it reads 4 before
        // accepting. Afterwards the stored level is 4 and nothing is added, so it still reads 4.
        const bool gaining = selection_ && selection_->name() == name && !accepted_ && !browse_;
        text->spot().set_text(std::to_wstring(choice->second.level + (gaining ? 1 : 0)));
    }
}

void LevelUpControl::on_draw(Kavo::Graphics& g) {
    if (back_picture_)
        g.DrawImage(back_picture_, 0, 0);
    for (const auto& icon : icons_)
        icon->icon.draw(&g);
    // The pictures may have been moved (the property editor): their press areas follow.
    for (const auto& [name, selecter] : selecters_)
        selecter->place_picture();
    // Asked after the press areas were moved, because covers() tests them. The description is
    // built again only when the focus changes.
    SkillSelecter* focused = focus();
    if (focused && focused != described_)
        description_.spot().set_text(description_of(focused->name(), lock_of(focused->name())));
    // Stored even when null, so returning to the same skill after a gap builds its text again.
    described_ = focused;
    if (focused)
        description_.spot().draw(&g);
    draw_pictures(g, focused);
    show_levels();
    for (const auto& [name, text] : level_texts_)
        text->spot().draw(&g);
}

LevelUpControl::SkillSelecter::SkillSelecter(LevelUpControl& owner, const std::string& name, bool browse,
                                             const vexlo::BasicSpot& icon)
    : owner_(owner),
      name_(name),
      icon_(icon),
      picture_(std::make_unique<SkillPicture>(*this)),
      holder_(*this, page_path + "/progresses/" + name, false),
      glass_(*this, name),
      highlight_position_(holder_.point_value("selected_pos", {0, 0})),
      browse_(browse),
      selected_picture_(resource_picture("data/game/level_up/selected")),
      hover_picture_(resource_picture("data/game/level_up/overed")) {
    // The page's pictures face the helper's side; the others face the girl's.
    if (!is_helper_skill(name)) {
        // Mirrors into a copy owned by this selecter, because the cached picture is shared with
        // the helper skills, which use it unmirrored. The plain pointer then refers to that copy
        // and is good only as long as the copy lives.
        if (selected_picture_) {
            mirrored_selected_ = make_mirrored_image(*selected_picture_);
            selected_picture_ = mirrored_selected_.get();
        }
        if (hover_picture_) {
            mirrored_hover_ = make_mirrored_image(*hover_picture_);
            hover_picture_ = mirrored_hover_.get();
        }
    }
    set_finger_cursor(true);
    add_child(*picture_);
    place_picture();
}

// Keeps the page from holding a pointer to a selecter that no longer exists.
LevelUpControl::SkillSelecter::~SkillSelecter() {
    if (owner_.selection_ == this)
        owner_.selection_ = nullptr;
}

// The picture is a child, so it needs a position relative to this selecter: an icon at (120, 300)
// and a selecter at (100, 340) give (20, -40).
void LevelUpControl::SkillSelecter::place_picture() {
    // The picture lies in the page's coordinates, this selecter too.
    const math::Point2<int> at = icon_.position();
    picture_->set_position({at.x() - position().x(), at.y() - position().y()});
    picture_->set_dimensions(icon_.dimensions());
}

// The old selection is dropped first, because deselect() clears the page's pointer and would
// otherwise wipe out the new one. Pressing the selected skill again passes through the same steps
// and ends selected. Browse mode shows no preview, as there is nothing to gain.
void LevelUpControl::SkillSelecter::select() {
    if (owner_.selection_)
        owner_.selection_->deselect();
    selected_ = true;
    owner_.selection_ = this;
    if (!browse_) {
        const auto choice = owner_.choices_.find(name_);
        if (choice != owner_.choices_.end())
            glass_.set_next_progress(choice->second.progress_after);
    }
    mark_dirty();
}

// Clears the page's selection without checking whose it is, so it may be called only on the
// selected selecter, as select() does.
void LevelUpControl::SkillSelecter::deselect() {
    glass_.reset_next_progress();
    selected_ = false;
    owner_.selection_ = nullptr;
    mark_dirty();
}

bool LevelUpControl::SkillSelecter::covers(const math::Point2<int>& point) const {
    return contains_point(point) || picture_->contains_point(point);
}

// Before the first move there is no known position, and the selecter counts as not hovered.
bool LevelUpControl::SkillSelecter::is_hovered() const { return cursor_position_ && covers(*cursor_position_); }

vexlo::AcceptResult LevelUpControl::SkillSelecter::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::CursorEvent*>(&event) != nullptr);
}

vexlo::ProcessResult LevelUpControl::SkillSelecter::process_event(const vexlo::events::Event& event) {
    if (event.taker())
        return vexlo::ProcessResult();
    // Every selecter sees every move: a move is never taken.
    if (const auto* move = dynamic_cast<const vexlo::PositionEvent*>(&event)) {
        cursor_position_ = move->position();
        return vexlo::ProcessResult();
    }
    if (const auto* press = dynamic_cast<const vexlo::SelectPressEvent*>(&event)) {
        // Covers the selecter's own area only; a press on the icon arrives through SkillPicture.
        if (contains_point(press->position())) {
            select();
            return vexlo::ProcessResult(true);
        }
    }
    return vexlo::ProcessResult();
}

// Being selected wins over being hovered. The highlight goes under the glass, and a missing
// picture simply leaves it out.
void LevelUpControl::SkillSelecter::on_draw(Kavo::Graphics& g) {
    Kavo::Image* highlight = selected_ ? selected_picture_ : is_hovered() ? hover_picture_ : nullptr;
    if (highlight)
        g.DrawImage(highlight, highlight_position_.x(), highlight_position_.y());
    glass_.draw(&g);
}

LevelUpControl::SkillPicture::SkillPicture(SkillSelecter& selecter) : selecter_(selecter) { set_finger_cursor(true); }

vexlo::AcceptResult LevelUpControl::SkillPicture::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::SelectPressEvent*>(&event) != nullptr);
}

// The null test has to stand before the position is read. The press is taken after selecting, so
// it is not handled a second time.
vexlo::ProcessResult LevelUpControl::SkillPicture::process_event(const vexlo::events::Event& event) {
    const auto* press = dynamic_cast<const vexlo::SelectPressEvent*>(&event);
    if (event.taker() || press == nullptr || !contains_point(press->position()))
        return vexlo::ProcessResult();
    selecter_.select();
    return vexlo::ProcessResult(true);
}

} // namespace tarvo::verdel
