#pragma once
// The factors of the two difficulties (0 casual, 1 hardcore), read from the
// common properties "root/difficult/dif_<d>_<name>" and following run-time
// edits. Start-up builds the table; it is reachable while the main loop runs.
#include <memory>
#include <string>
#include <vector>

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

// "casual", "hardcore", else "unknown".
std::string difficult_name(int difficulty);

class DifficultyTable {
public:
    DifficultyTable();
    ~DifficultyTable();
    DifficultyTable(const DifficultyTable&) = delete;
    DifficultyTable& operator=(const DifficultyTable&) = delete;

    void set_difficulty(int difficulty) { difficulty_ = difficulty; }
    int difficulty() const { return difficulty_; }

    // The factors of the current difficulty; 1.0 for a difficulty outside the table.
    float buy_price_k() const { return factor(buy_price_); }
    float sell_price_k() const { return factor(sell_price_); }
    float bug_life_k() const { return factor(bug_life_); }
    float pour_count_k() const { return factor(pour_count_); }
    float exp_k() const { return factor(exp_); }

    // The value scaled by the factor, plus 0.5, truncated toward zero.
    int buy_price(int value) const { return scaled(value, buy_price_k()); }
    int sell_price(int value) const { return scaled(value, sell_price_k()); }
    int bug_life(int value) const { return scaled(value, bug_life_k()); }
    int pour_count(int value) const { return scaled(value, pour_count_k()); }

private:
    float factor(const std::vector<float>& factors) const {
        return static_cast<unsigned>(difficulty_) < factors.size() ? factors[size_t(difficulty_)] : 1.0f;
    }
    static int scaled(int value, float factor) { return static_cast<int>(double(value) * factor + 0.5); }

    int difficulty_ = 0;
    std::vector<float> buy_price_;
    std::vector<float> sell_price_;
    std::vector<float> bug_life_;
    std::vector<float> pour_count_;
    std::vector<float> exp_;
    std::vector<std::unique_ptr<vexlo::VexloPropertyHolder>> holders_;
};

// The table of the running main loop, null before and after it.
DifficultyTable* difficulty_table();
void set_difficulty_table(DifficultyTable* table);

} // namespace tarvo::verdel
