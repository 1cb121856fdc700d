#pragma once
// The experience each level needs: entry i is what reaching level i + 1
// takes. Built from "exp_levels" of the skills document, each step scaled by
// the current difficulty's experience factor; beyond the table the last step
// repeats.
#include <cstdint>
#include <vector>

namespace tarvo::vexlo::xml {
class XmlNodeReader;
}

namespace tarvo::verdel {

class ExperienceTable {
public:
    // From the game's skills document.
    ExperienceTable();
    // From a given document (the steps' "l" attributes under "exp_levels").
    explicit ExperienceTable(const vexlo::xml::XmlNodeReader& skills);
    explicit ExperienceTable(std::vector<int32_t> thresholds) : thresholds_(std::move(thresholds)) {}

    int level_for(int32_t experience) const;
    int32_t threshold(int level) const;
    const std::vector<int32_t>& thresholds() const { return thresholds_; }

private:
    std::vector<int32_t> thresholds_;
};

} // namespace tarvo::verdel
