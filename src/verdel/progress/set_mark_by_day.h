#pragma once
// Game marks set and cleared by the calendar: the game properties
// "root/set_mark_by_day/set" and ".../reset" list mark names ("marks",
// separated by ";") with the day of each ("<path>/<name>", property "day").
// The tables follow live edits of those properties.
#include <list>
#include <map>
#include <memory>
#include <string>

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class Game;

class SetMarkByDay {
public:
    struct MarkData {
        std::string name;
        int day = 0;
        std::shared_ptr<vexlo::VexloPropertyHolder> holder;
    };
    using Table = std::map<int, std::list<std::shared_ptr<MarkData>>>;

    SetMarkByDay();
    ~SetMarkByDay();
    SetMarkByDay(const SetMarkByDay&) = delete;
    SetMarkByDay& operator=(const SetMarkByDay&) = delete;

    // Sets the marks of every "set" day up to `day`, clears those of every
    // "reset" day up to it, then applies that very day's entries again.
    void apply(Game& game, int day) const;

    const Table& set_table() const { return set_table_; }
    const Table& reset_table() const { return reset_table_; }

private:
    void on_set_marks(const std::string& marks);
    void on_reset_marks(const std::string& marks);
    void rebuild(Table& table, const std::string& path, const std::string& marks);
    static void on_mark_day(Table& table, MarkData& entry, int day);

    Table set_table_;
    Table reset_table_;
    std::shared_ptr<vexlo::VexloPropertyHolder> set_holder_;
    std::shared_ptr<vexlo::VexloPropertyHolder> reset_holder_;
};

} // namespace tarvo::verdel
