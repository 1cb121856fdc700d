/*
 * Builds a dialog as a list of entries and hands them out by index, with one pointer set and the
 * other null in each entry. Null answers and questions are dropped on the way in, so visit can
 * take an entry without a phrase to be a question.
 */
#include "vexlo/quests/quest_dialog.h"

namespace tarvo::vexlo::quests {

void QuestDialogQuestion::add_answer(std::shared_ptr<QuestDialogAnswer> answer) {
    if (answer)
        answers_.push_back(std::move(answer));
}

void QuestDialog::add_phrase(const QuestDialogPhrase& phrase) {
    // The dialog holds its own copy of the phrase.
    entries_.push_back({std::make_shared<QuestDialogPhrase>(phrase), nullptr});
}

void QuestDialog::add_question(std::shared_ptr<QuestDialogQuestion> question) {
    if (question)
        entries_.push_back({nullptr, std::move(question)});
}

void QuestDialog::visit(QuestDialogEvents& visitor, size_t index) const {
    if (index >= entries_.size())
        return;
    const Entry& entry = entries_[index];
    if (entry.phrase)
        visitor.on_phrase(*entry.phrase);
    else
        visitor.on_question(*entry.question);
}

QuestDialogPhrase* QuestDialog::phrase(size_t index) const {
    return index < entries_.size() ? entries_[index].phrase.get() : nullptr;
}

QuestDialogQuestion* QuestDialog::question(size_t index) const {
    return index < entries_.size() ? entries_[index].question.get() : nullptr;
}

} // namespace tarvo::vexlo::quests
