/*
 * Turns the experience steps of the skills document into running totals, then converts experience
 * to a level and a level to its threshold, repeating the last step past the table's end.
 */
#include "verdel/model/experience_table.h"

#include "vexlo/xml/xml_node_reader.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/game_documents.h"

namespace tarvo::verdel {

ExperienceTable::ExperienceTable() : ExperienceTable(skills_xml()) {}

ExperienceTable::ExperienceTable(const vexlo::xml::XmlNodeReader& skills) {
    const auto levels = vexlo::xml::find_node(skills, "exp_levels");
    if (!levels)
        return;
    const DifficultyTable* table = difficulty_table();
    const float factor = table ? table->exp_k() : 1.0f;
    int32_t sum = 0;
    for (const auto& child : levels->children) {
        const vexlo::xml::Attribute* step = child->attribute("l");
        if (!step)
            continue;
        // Each scaled step loses its fraction before it is added: steps 15 and 15 at a factor of
        // 1.5 give thresholds 22 and 44, not 45.
        sum += static_cast<int32_t>(step->int_value() * factor);
        thresholds_.push_back(sum);
    }
}

int ExperienceTable::level_for(int32_t experience) const {
    const int n = static_cast<int>(thresholds_.size());
    // Experience equal to a threshold has already reached that level.
    for (int i = 0; i < n; ++i)
        if (experience < thresholds_[size_t(i)])
            return i;
    if (n == 0)
        return 0;
    const int32_t last = thresholds_[size_t(n - 1)];
    const int32_t previous = n >= 2 ? thresholds_[size_t(n - 2)] : 0;
    const int64_t step = int64_t(last) - previous;
    // A last step of 0 or less cannot be repeated: the level stays at the table's end.
    if (step <= 0)
        return n;
    // With thresholds 100 and 250 the step is 150: experience 400 gives 2 + 150 / 150 = 3, and
    // threshold(3) gives 400 back.
    return n + static_cast<int>((int64_t(experience) - last) / step);
}

int32_t ExperienceTable::threshold(int level) const {
    const int n = static_cast<int>(thresholds_.size());
    if (level <= 0)
        return 0;
    if (level - 1 < n)
        return thresholds_[size_t(level - 1)];
    if (n <= 1)
        return 0;
    const int32_t last = thresholds_[size_t(n - 1)];
    return last + (level - n) * (last - thresholds_[size_t(n - 2)]);
}

} // namespace tarvo::verdel
