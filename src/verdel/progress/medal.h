#pragma once
// The player's medals: one of each kind in every profile, with the level
// earned so far and the counters that lead to the next level. A medal list
// is shared with the medal managers, which count into the very objects the
// profile saves.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/io/object.h"

namespace tarvo::verdel {

class Medal : public io::Object {
public:
    explicit Medal(std::string name) : name_(std::move(name)) {}

    // The base part: version, name, level, new flag.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    virtual int level_count() const = 0;
    // The skin text of "root/medals/@<name>_<level>"; the key when it has none.
    virtual std::wstring title() const;

    const std::string& name() const { return name_; }
    int32_t level() const { return level_; }
    bool can_gain() const { return level_ < level_count(); }
    void gain_level() {
        is_new_ = true;
        ++level_;
    }
    bool is_new() const { return is_new_; }
    void set_new(bool is_new) { is_new_ = is_new; }

private:
    bool is_new_ = false;
    std::string name_;
    int32_t level_ = 0;
};

// A medal that counts events towards its next level.
class CountedMedal : public Medal {
public:
    CountedMedal(std::string name, int level_count) : Medal(std::move(name)), level_count_(level_count) {}

    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    int level_count() const override { return level_count_; }

    int32_t counter() const { return counter_; }
    void increment_counter() { ++counter_; }
    void clear_counter() { counter_ = 0; }

protected:
    int32_t counter_ = 0;

private:
    int level_count_;
};

// A medal without counters, earned outside the medal managers.
class PlainMedal : public Medal {
public:
    PlainMedal(std::string name, int level_count) : Medal(std::move(name)), level_count_(level_count) {}

    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    int level_count() const override { return level_count_; }

private:
    int level_count_;
};

class FastReactionMedal : public CountedMedal {
public:
    static constexpr const char* class_name = "class tarvo::verdel::FastReactionMedal";
    static constexpr const char* medal_name = "fast_reaction";
    FastReactionMedal() : CountedMedal(medal_name, 3) {}
    const char* type_name() const override { return class_name; }
};

class DontHitVegetationMedal : public CountedMedal {
public:
    static constexpr const char* class_name = "class tarvo::verdel::DontHitVegetationMedal";
    static constexpr const char* medal_name = "dont_hit_vegetation";
    DontHitVegetationMedal() : CountedMedal(medal_name, 3) {}
    const char* type_name() const override { return class_name; }
};

class TargetClicksMedal : public Medal {
public:
    static constexpr const char* class_name = "class tarvo::verdel::TargetClicksMedal";
    static constexpr const char* medal_name = "target_clicks";
    TargetClicksMedal() : Medal(medal_name) {}
    const char* type_name() const override { return class_name; }

    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    int level_count() const override { return 1; }

    void count_click() {
        if (!failed_)
            ++clicks_;
    }
    void fail() {
        failed_ = true;
        clicks_ = 0;
    }
    void reset_day() {
        clicks_ = 0;
        failed_ = false;
    }
    int32_t clicks() const { return clicks_; }
    bool failed() const { return failed_; }

private:
    bool failed_ = false;
    int32_t clicks_ = 0;
};

class GameCompleteMedal : public PlainMedal {
public:
    static constexpr const char* class_name = "class tarvo::verdel::GameCompleteMedal";
    static constexpr const char* medal_name = "game_complete";
    GameCompleteMedal() : PlainMedal(medal_name, 3) {}
    const char* type_name() const override { return class_name; }
};

class DontDieVegetationMedal : public CountedMedal {
public:
    static constexpr const char* class_name = "class tarvo::verdel::DontDieVegetationMedal";
    static constexpr const char* medal_name = "dont_die_vegetation";
    DontDieVegetationMedal() : CountedMedal(medal_name, 3) {}
    const char* type_name() const override { return class_name; }
};

class BugKillMedal : public CountedMedal {
public:
    static constexpr const char* class_name = "class tarvo::verdel::BugKillMedal";
    static constexpr const char* medal_name = "bug_kill";
    BugKillMedal() : CountedMedal(medal_name, 3) {}
    const char* type_name() const override { return class_name; }
};

class GameWinMedal : public PlainMedal {
public:
    static constexpr const char* class_name = "class tarvo::verdel::GameWinMedal";
    static constexpr const char* medal_name = "game_win";
    GameWinMedal() : PlainMedal(medal_name, 1) {}
    const char* type_name() const override { return class_name; }
};

class BouqetMedal : public CountedMedal {
public:
    static constexpr const char* class_name = "class tarvo::verdel::BouqetMedal";
    static constexpr const char* medal_name = "bouqet_medal";
    BouqetMedal() : CountedMedal(medal_name, 3) {}
    const char* type_name() const override { return class_name; }
};

class TradeMedal : public CountedMedal {
public:
    static constexpr const char* class_name = "class tarvo::verdel::TradeMedal";
    static constexpr const char* medal_name = "trade_medal";
    TradeMedal() : CountedMedal(medal_name, 3) {}
    const char* type_name() const override { return class_name; }
    void add_amount(int32_t money) { counter_ += money; }
};

class GatherProductMedal : public CountedMedal {
public:
    static constexpr const char* class_name = "class tarvo::verdel::GatherProductMedal";
    static constexpr const char* medal_name = "gather_product";
    GatherProductMedal() : CountedMedal(medal_name, 3) {}
    const char* type_name() const override { return class_name; }
};

// Earned by a quest action; its counter is stored but never moves.
class DragonMedal : public CountedMedal {
public:
    static constexpr const char* class_name = "class tarvo::verdel::DragonMedal";
    static constexpr const char* medal_name = "dragon_medal";
    DragonMedal() : CountedMedal(medal_name, 3) {}
    const char* type_name() const override { return class_name; }
};

using MedalPtr = std::shared_ptr<Medal>;
using MedalList = std::vector<MedalPtr>;

inline int medal_list_size(const MedalList& list) { return static_cast<int>(list.size()); }
inline MedalPtr medal_list_at(const MedalList& list, int index) { return list.at(size_t(index)); }
// The first medal of that name, or empty.
MedalPtr find_medal(const MedalList& list, const std::string& name);
// Appends a fresh medal of every kind the list lacks, in the kinds' order.
void complete_medal_list(MedalList& list);
void write_medal_list(io::OStream& out, const MedalList& list);
// Replaces the list by the stored one; medals of unknown classes are dropped.
void read_medal_list(io::IStream& in, MedalList& list);

} // namespace tarvo::verdel
