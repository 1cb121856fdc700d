#pragma once
// The town of a location: its quests (read from the location's quest file
// and run by its quest manager), its traders, and, while the player stands
// in it, its picture and status panel. Saved with the game.
#include <map>
#include <memory>
#include <string>

#include "vexlo/quests/quest.h"
#include "verdel/progress/quest_manager.h"
#include "verdel/progress/trader.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::vexlo {
class Control;
class StaticImage;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class Game;
class ItemStatControl;

class Town {
public:
    // An empty town, to be read.
    explicit Town(Game* game);
    // The town of the location, its quests and their texts loaded.
    Town(Game* game, const std::string& name);
    virtual ~Town();
    Town(const Town&) = delete;
    Town& operator=(const Town&) = delete;

    virtual bool menu_requested() const { return menu_requested_; }
    virtual void request_menu() { menu_requested_ = true; }
    virtual void clear_menu_request() { menu_requested_ = false; }
    // Version 0, name, traders, quest states, quest manager.
    virtual void write(io::OStream& out) const;
    // Reads what write wrote, then loads the quest file and texts of the name again.
    virtual void read(io::IStream& in);
    virtual void update(float /*dt*/) {}
    virtual void attach_view(vexlo::Control* /*parent*/) {}
    virtual void attach_status_panel(vexlo::Control* /*parent*/) {}
    virtual void detach_view() {}

    // Prunes one finished quest of this town from the journal, then updates.
    void update_with_journal(float dt);
    void attach_view_forward(vexlo::Control* parent) { attach_view(parent); }
    void attach_status_panel_forward(vexlo::Control* parent) { attach_status_panel(parent); }
    void detach_view_forward() { detach_view(); }

    Game* game() const { return game_; }
    const std::string& name() const { return name_; }
    vexlo::quests::QuestMap& quests() { return quests_; }
    const vexlo::quests::QuestMap& quests() const { return quests_; }
    QuestManager& quest_manager() { return quest_manager_; }
    const QuestManager& quest_manager() const { return quest_manager_; }
    // The trader of the name, made and loaded from the location data on first request.
    Trader& trader(const std::string& name);
    const std::map<std::string, Trader>& traders() const { return traders_; }

private:
    void load_quests();

    Game* game_;
    vexlo::quests::QuestMap quests_;
    std::string name_;
    QuestManager quest_manager_;
    std::map<std::string, Trader> traders_;
    bool menu_requested_ = false;
};

// The only kind of town the game makes: it shows the town's picture and the
// status panel.
class SimpleTown : public Town {
public:
    explicit SimpleTown(Game* game);
    SimpleTown(Game* game, const std::string& name);
    ~SimpleTown() override;

    void clear_menu_request() override;
    // An int32 0 before the town's form.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    // Raises the menu request from the panel's button and switches its quest glyph.
    void update(float dt) override;
    void attach_view(vexlo::Control* parent) override;
    void attach_status_panel(vexlo::Control* parent) override;
    void detach_view() override;

    ItemStatControl* status_panel() const { return status_panel_.get(); }
    vexlo::StaticImage* picture() const { return picture_.get(); }

private:
    std::unique_ptr<vexlo::StaticImage> picture_;
    std::shared_ptr<ItemStatControl> status_panel_;
};

const std::string& location_name(const Town& town);
bool quests_all_done(const Town& town);

} // namespace tarvo::verdel
