/*
 * Saves and restores the quests of a town as nested records, each beginning with a version number.
 * Write and read functions come in pairs that must handle the same fields in the same order, since
 * no field names are stored. Dialogs recurse through question, answer and optional nested dialog,
 * with a depth count that limits reading. Quests, sub-quests, answers and dialog entries are filed
 * only while the stream is good, so one cut short is left out. Texts of phrases and answers are
 * not written and stay empty until the town's quest file is read over the map.
 */
#include "vexlo/quests/quest_states.h"

#include <ostream>

#include "tarvo/io/containers.h"
#include "tarvo/logger.h"

namespace tarvo::vexlo::quests {
namespace {

// The readers step over this number; phrases and answers alone decide by it what follows.
constexpr int32_t current_version = 0;
// Phrases and answers are written without their texts.
constexpr int32_t textless_version = 1;

void write_condition(io::OStream& stream, const QuestCondition& condition) {
    stream.write_int32(current_version);
    stream.write_string(condition.keyword);
    io::write_map(stream, condition.attributes);
}

void read_condition(io::IStream& stream, QuestCondition& condition) {
    int32_t version = 0;
    stream.read_int32(version);
    stream.read_string(condition.keyword);
    io::read_map(stream, condition.attributes);
}

void write_conditions(io::OStream& stream, const QuestConditions& conditions) {
    io::write_container(stream, conditions, write_condition);
}

void read_conditions(io::IStream& stream, QuestConditions& conditions) {
    io::read_vector(stream, conditions, read_condition);
}

void write_phrase(io::OStream& stream, const QuestDialogPhrase& phrase) {
    stream.write_int32(textless_version);
    stream.write_string(phrase.talker);
}

void read_phrase(io::IStream& stream, QuestDialogPhrase& phrase) {
    int32_t version = 0;
    stream.read_int32(version);
    stream.read_string(phrase.talker);
    // Version 0 holds the text after the talker. In version 1 the next field follows at once, and
    // reading a text here would swallow it.
    if (version == 0)
        stream.read_wstring(phrase.text);
    else
        phrase.text.clear();
}

void write_dialog(io::OStream& stream, const QuestDialog& dialog);
void read_dialog(io::IStream& stream, QuestDialog& dialog, SubQuest* owner, int depth);

// A has-dialog flag, then the dialog when there is one.
void write_optional_dialog(io::OStream& stream, const std::shared_ptr<QuestDialog>& dialog) {
    stream.write_bool(dialog != nullptr);
    if (dialog)
        write_dialog(stream, *dialog);
}

std::shared_ptr<QuestDialog> read_optional_dialog(io::IStream& stream, SubQuest* owner, int depth) {
    bool has_dialog = false;
    // A failed read gives no dialog; callers notice the failure through the stream.
    if (!stream.read_bool(has_dialog) || !has_dialog)
        return nullptr;
    // A sub-quest's dialog is level 1 and one nested in its answers is level 2. Level
    // max_saved_dialog_depth is still read and the next one fails the stream, which bounds the
    // recursion whatever the data says.
    if (depth > max_saved_dialog_depth) {
        stream.set_failure("Quest dialogs are nested too deeply.");
        return nullptr;
    }
    auto dialog = std::make_shared<QuestDialog>();
    read_dialog(stream, *dialog, owner, depth);
    return dialog;
}

void write_answer(io::OStream& stream, const QuestDialogAnswer& answer) {
    stream.write_int32(textless_version);
    write_optional_dialog(stream, answer.dialog());
    write_conditions(stream, answer.actions());
    write_conditions(stream, answer.active_if());
}

void read_answer(io::IStream& stream, QuestDialogAnswer& answer, int depth) {
    int32_t version = 0;
    stream.read_int32(version);
    std::wstring text;
    // In later versions the has-dialog flag follows the version directly and the text stays empty.
    if (version == 0)
        stream.read_wstring(text);
    answer.set_text(std::move(text));
    // Nested dialogs get the sub-quest of the outermost dialog, so the actions of deep answers
    // still run for it.
    answer.set_dialog(read_optional_dialog(stream, answer.question()->sub_quest(), depth + 1));
    read_conditions(stream, answer.actions());
    read_conditions(stream, answer.active_if());
}

void write_question(io::OStream& stream, const QuestDialogQuestion& question) {
    stream.write_int32(current_version);
    write_phrase(stream, question.phrase());
    stream.write_int32(int32_t(question.answer_count()));
    for (size_t i = 0; i < question.answer_count() && stream.good(); ++i)
        write_answer(stream, *question.answer(i));
}

void read_question(io::IStream& stream, QuestDialogQuestion& question, int depth) {
    int32_t version = 0, count = 0;
    stream.read_int32(version);
    read_phrase(stream, question.phrase());
    if (!io::read_count(stream, count, false))
        return;
    for (int32_t i = 0; i < count && stream.good(); ++i) {
        auto answer = std::make_shared<QuestDialogAnswer>(&question);
        read_answer(stream, *answer, depth);
        // An answer cut short is dropped here; the loop then ends, since it tests the stream too.
        if (stream.good())
            question.add_answer(std::move(answer));
    }
}

void write_dialog(io::OStream& stream, const QuestDialog& dialog) {
    stream.write_int32(current_version);
    stream.write_int32(int32_t(dialog.size()));
    for (size_t i = 0; i < dialog.size() && stream.good(); ++i) {
        const QuestDialogPhrase* phrase = dialog.phrase(i);
        const QuestDialogQuestion* question = dialog.question(i);
        stream.write_int32(current_version);
        // Both flags are stored although an entry has one kind, so a phrase gives true, its
        // record, then false.
        stream.write_bool(phrase != nullptr);
        if (phrase)
            write_phrase(stream, *phrase);
        stream.write_bool(question != nullptr);
        if (question)
            write_question(stream, *question);
    }
}

void read_dialog(io::IStream& stream, QuestDialog& dialog, SubQuest* owner, int depth) {
    int32_t version = 0, count = 0;
    stream.read_int32(version);
    if (!io::read_count(stream, count, false))
        return;
    for (int32_t i = 0; i < count && stream.good(); ++i) {
        bool has_phrase = false, has_question = false;
        QuestDialogPhrase phrase;
        stream.read_int32(version);
        stream.read_bool(has_phrase);
        if (has_phrase)
            read_phrase(stream, phrase);
        std::shared_ptr<QuestDialogQuestion> question;
        // Read even after a phrase, because this flag is in the stream either way and the next
        // entry starts behind it.
        stream.read_bool(has_question);
        if (has_question) {
            question = std::make_shared<QuestDialogQuestion>(owner);
            read_question(stream, *question, depth);
        }
        // Flags and parts may be incomplete after a failure, so nothing is filed from them.
        if (!stream.good())
            return;
        if (has_phrase)
            dialog.add_phrase(phrase);
        // An entry that holds both keeps its phrase, the one a walk would show.
        else if (has_question)
            dialog.add_question(std::move(question));
        else
            stream.set_failure("A quest dialog entry holds neither a phrase nor a question.");
    }
}

} // namespace

io::OStream& write_sub_quest_state(io::OStream& stream, const SubQuest& sub_quest) {
    stream.write_int32(current_version);
    stream.write_string(sub_quest.name());
    stream.write_wstring(sub_quest.header());
    stream.write_string(sub_quest.holder());
    write_conditions(stream, sub_quest.actions());
    write_optional_dialog(stream, sub_quest.dialog());
    return stream;
}

io::IStream& read_sub_quest_state(io::IStream& stream, SubQuest& sub_quest) {
    int32_t version = 0;
    stream.read_int32(version);
    stream.read_string(sub_quest.name_);
    stream.read_wstring(sub_quest.header_);
    stream.read_string(sub_quest.holder_);
    read_conditions(stream, sub_quest.actions_);
    // Not in the stream, so it is reset rather than left from earlier use of the object.
    sub_quest.opens_at_once_ = false;
    sub_quest.dialog_ = read_optional_dialog(stream, &sub_quest, 1);
    return stream;
}

io::OStream& write_quest_state(io::OStream& stream, const Quest& quest) {
    stream.write_int32(current_version);
    stream.write_string(quest.name());
    stream.write_wstring(quest.header());
    stream.write_wstring(quest.detail());
    stream.write_bool(quest.is_opened());
    stream.write_int32(quest.status());
    write_conditions(stream, quest.enable_conditions());
    // Both lists are saved because take_state compares the full one with that of the quest file
    // before it accepts the pending one.
    io::write_container(stream, quest.enabled_sub_quests());
    io::write_container(stream, quest.pending_sub_quests());
    // Keys are not written separately: the name inside the record files the sub-quest again.
    io::write_container(stream, quest.sub_quests(),
                        [](io::OStream& s, const auto& entry) { write_sub_quest_state(s, *entry.second); });
    return stream;
}

io::IStream& read_quest_state(io::IStream& stream, Quest& quest) {
    int32_t version = 0, count = 0;
    stream.read_int32(version);
    stream.read_string(quest.name_);
    stream.read_wstring(quest.header_);
    stream.read_wstring(quest.detail_);
    stream.read_bool(quest.opened_);
    stream.read_int32(quest.status_);
    read_conditions(stream, quest.enable_conditions_);
    io::read_vector(stream, quest.enabled_sub_quests_);
    io::read_vector(stream, quest.pending_sub_quests_);
    // Cleared before the count is read, so a rejected count leaves no old sub-quests behind.
    quest.sub_quests_.clear();
    if (!io::read_count(stream, count, false))
        return stream;
    for (int32_t i = 0; i < count && stream.good(); ++i) {
        // The sub-quest keeps the address of `quest`, which must therefore not move afterwards.
        auto sub_quest = std::make_shared<SubQuest>(&quest);
        read_sub_quest_state(stream, *sub_quest);
        if (stream.good())
            quest.add_sub_quest(std::move(sub_quest));
    }
    return stream;
}

io::OStream& write_quest_states(io::OStream& stream, const QuestMap& map) {
    stream.write_int32(current_version);
    io::write_container(stream, map, [](io::OStream& s, const auto& entry) { write_quest_state(s, *entry.second); });
    return stream;
}

io::IStream& read_quest_states(io::IStream& stream, QuestMap& map) {
    int32_t version = 0, count = 0;
    stream.read_int32(version);
    // From here on the old quests are gone, even if the rest fails. A failure in the third of five
    // differently named quests leaves the first two in the map.
    map.clear();
    if (!io::read_count(stream, count, false))
        return stream;
    for (int32_t i = 0; i < count && stream.good(); ++i) {
        // The quest keeps the address of the map, through which "quest_status" finds other quests,
        // so the map must stay in place while they use it.
        auto quest = std::make_shared<Quest>(&map);
        read_quest_state(stream, *quest);
        if (!stream.good())
            break;
        // Logged before put_quest takes the pointer away. A status other than 1 is shown as in
        // progress.
        log_string(default_info_channel, quest->name())
            << (quest->status() == 1 ? " done" : " in progress") << std::endl;
        put_quest(map, std::move(quest));
    }
    return stream;
}

} // namespace tarvo::vexlo::quests
