#pragma once
// What a town character says in a sub-quest: a sequence of phrases and
// questions; each answer of a question may lead into a nested dialog and
// carries the actions it runs and the conditions under which it is offered.
#include <memory>
#include <string>
#include <vector>

#include "vexlo/quests/quest_condition.h"

namespace tarvo::vexlo::quests {

class QuestDialog;
class QuestDialogQuestion;
class QuestsEvents;
class SubQuest;

struct QuestDialogPhrase {
    // Names the speaker's picture.
    std::string talker;
    std::wstring text;
};

// Walks the entries of a dialog.
class QuestDialogEvents {
public:
    virtual ~QuestDialogEvents() = default;
    virtual void on_phrase(const QuestDialogPhrase& /*phrase*/) {}
    virtual void on_question(const QuestDialogQuestion& /*question*/) {}
};

class QuestDialogAnswer {
public:
    explicit QuestDialogAnswer(QuestDialogQuestion* question) : question_(question) {}
    QuestDialogAnswer(QuestDialogQuestion* question, std::wstring text) : question_(question), text_(std::move(text)) {}

    QuestDialogQuestion* question() const { return question_; }
    const std::wstring& text() const { return text_; }
    void set_text(std::wstring text) { text_ = std::move(text); }
    // The dialog that follows the answer; may be null.
    const std::shared_ptr<QuestDialog>& dialog() const { return dialog_; }
    void set_dialog(std::shared_ptr<QuestDialog> dialog) { dialog_ = std::move(dialog); }
    const QuestConditions& actions() const { return actions_; }
    QuestConditions& actions() { return actions_; }
    void add_action(QuestCondition action) { actions_.push_back(std::move(action)); }
    const QuestConditions& active_if() const { return active_if_; }
    QuestConditions& active_if() { return active_if_; }
    void add_active_if(QuestCondition condition) { active_if_.push_back(std::move(condition)); }

    // Runs the actions on behalf of the sub-quest that owns the question.
    void run_actions(QuestsEvents& events);
    // Whether every "active_if" condition holds (true without conditions).
    bool is_active(QuestsEvents& events) const;

private:
    QuestDialogQuestion* question_;
    std::wstring text_;
    std::shared_ptr<QuestDialog> dialog_;
    QuestConditions actions_;
    QuestConditions active_if_;
};

class QuestDialogQuestion {
public:
    explicit QuestDialogQuestion(SubQuest* sub_quest) : sub_quest_(sub_quest) {}
    QuestDialogQuestion(SubQuest* sub_quest, QuestDialogPhrase phrase)
        : sub_quest_(sub_quest), phrase_(std::move(phrase)) {}

    // Questions of nested dialogs belong to the sub-quest of the outermost dialog.
    SubQuest* sub_quest() const { return sub_quest_; }
    const QuestDialogPhrase& phrase() const { return phrase_; }
    QuestDialogPhrase& phrase() { return phrase_; }
    void set_phrase(QuestDialogPhrase phrase) { phrase_ = std::move(phrase); }
    size_t answer_count() const { return answers_.size(); }
    QuestDialogAnswer* answer(size_t index) const { return index < answers_.size() ? answers_[index].get() : nullptr; }
    void add_answer(std::shared_ptr<QuestDialogAnswer> answer);

private:
    SubQuest* sub_quest_;
    QuestDialogPhrase phrase_;
    std::vector<std::shared_ptr<QuestDialogAnswer>> answers_;
};

class QuestDialog {
public:
    // Exactly one of the two is set.
    struct Entry {
        std::shared_ptr<QuestDialogPhrase> phrase;
        std::shared_ptr<QuestDialogQuestion> question;
    };

    size_t size() const { return entries_.size(); }
    void add_phrase(const QuestDialogPhrase& phrase);
    // A null question is not added.
    void add_question(std::shared_ptr<QuestDialogQuestion> question);
    // Calls the visitor for the entry at `index`; nothing past the end.
    void visit(QuestDialogEvents& visitor, size_t index) const;
    // The entry's phrase or question; null when it holds the other kind or is past the end.
    QuestDialogPhrase* phrase(size_t index) const;
    QuestDialogQuestion* question(size_t index) const;

private:
    std::vector<Entry> entries_;
};

} // namespace tarvo::vexlo::quests
