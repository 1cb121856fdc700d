// A town's quests read from its quest file and given their texts from the
// strings file, as a town load does inside a game step: five towns of 40
// quests of 5 sub-quests with dialogs of 10 entries. The reference row is
// expat parsing each town's quest file and the strings file, as each town's
// load reads them, keeping each element as the framework parser does; the
// towns' row gives its ratio to it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/expat_records.h"
#include "support/ratio.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/quests/quest_reader.h"
#include "vexlo/quests/quest_texts.h"
#include "vexlo/quests/quest_xml_writer.h"

namespace {

using namespace tarvo::vexlo::quests;

constexpr int town_count = 5;
constexpr int quests_per_town = 40;
constexpr int sub_quests_per_quest = 5;
constexpr int entries_per_dialog = 10;

std::string town_name(int town) { return "location_" + std::to_string(town + 1); }
std::string town_prefix(int town) { return "root/quests/" + town_name(town); }

// Every fifth entry is a question of three answers, the first leading into a
// nested phrase; the others are phrases.
std::shared_ptr<QuestDialog> make_dialog(SubQuest* owner) {
    auto dialog = std::make_shared<QuestDialog>();
    for (int i = 0; i < entries_per_dialog; ++i) {
        if (i % 5 != 4) {
            dialog->add_phrase({"talker_" + std::to_string(i % 3), L"Phrase " + std::to_wstring(i)});
            continue;
        }
        auto question = std::make_shared<QuestDialogQuestion>(owner, QuestDialogPhrase{"talker_0", L"Well?"});
        for (int j = 0; j < 3; ++j) {
            auto answer = std::make_shared<QuestDialogAnswer>(question.get(), L"Answer " + std::to_wstring(j));
            if (j == 0) {
                auto nested = std::make_shared<QuestDialog>();
                nested->add_phrase({"talker_1", L"Nested"});
                answer->set_dialog(nested);
                answer->add_action({"set_money", {{"sum", "10"}}});
            }
            question->add_answer(answer);
        }
        dialog->add_question(question);
    }
    return dialog;
}

QuestMap make_town() {
    QuestMap map;
    for (int q = 0; q < quests_per_town; ++q) {
        auto quest = std::make_shared<Quest>(&map, "quest_" + std::to_string(q));
        quest->set_header(L"Quest " + std::to_wstring(q));
        if (q > 0)
            quest->add_enable_condition(
                {"quest_status", {{"name", "quest_" + std::to_string(q - 1)}, {"status", "done"}}});
        for (int s = 0; s < sub_quests_per_quest; ++s) {
            auto sub_quest = std::make_shared<SubQuest>(quest.get(), "step_" + std::to_string(s));
            sub_quest->set_holder("holder_" + std::to_string(s));
            sub_quest->set_header(L"Step " + std::to_wstring(s));
            sub_quest->set_dialog(make_dialog(sub_quest.get()));
            sub_quest->add_action({"next_sub_quest", {{"name", "step_" + std::to_string(s + 1)}}});
            quest->add_sub_quest(sub_quest);
        }
        quest->add_enabled_sub_quest("step_0");
        put_quest(map, quest);
    }
    return map;
}

// The quest files and the strings file, written once by the library's own tools.
struct Data {
    TempDir dir;
    std::string strings = dir / "strings.xml";

    Data() {
        for (int town = 0; town < town_count; ++town) {
            QuestMap map = make_town();
            std::ofstream out(quest_file(town), std::ios::binary);
            write_quests_xml(out, map, false);
            export_quest_texts(strings, town_prefix(town), map);
        }
    }
    std::string quest_file(int town) const { return dir / (town_name(town) + "_quests.xml"); }
};

const Data& data() {
    static const Data instance;
    return instance;
}

// The towns read and texted; false when the strings file is missing.
bool ReadAndTextTowns(const Data& files, size_t& quests) {
    quests = 0;
    for (int town = 0; town < town_count; ++town) {
        QuestMap map;
        read_quests_xml(map, files.quest_file(town));
        if (!load_quest_texts(files.strings, town_prefix(town), map))
            return false;
        quests += map.size();
    }
    return true;
}

// Expat over each town's quest file and the strings file, as each town's load reads them, keeping each
// element as the framework parser does; the quests found (the quest file root's children), or -1 when expat
// rejects a file.
int ExpatTowns(const Data& files, Kavo::XMLElement& record) {
    int quests = 0;
    bench::ExpatCounts counts;
    for (int town = 0; town < town_count; ++town) {
        // Expat knows no windows-1251; one byte per character parses the same.
        if (!bench::ExpatRecords(read_raw(files.quest_file(town)), "ISO-8859-1", record, counts))
            return -1;
        quests += counts.atDepth;
        if (!bench::ExpatRecords(read_raw(files.strings), "ISO-8859-1", record, counts))
            return -1;
    }
    return quests;
}

void BM_QuestTownsReadAndTexted(benchmark::State& state) {
    const Data& files = data();
    size_t quests = 0;
    Kavo::XMLElement record;
    if (!ReadAndTextTowns(files, quests) || ExpatTowns(files, record) != int(quests)) {
        state.SkipWithError("expat and the reader found different quests");
        return;
    }
    for (auto _ : state) {
        if (!ReadAndTextTowns(files, quests))
            state.SkipWithError("no strings file");
        benchmark::DoNotOptimize(quests);
    }
    bench::ReportRatio(
        state, 1, [&] { benchmark::DoNotOptimize(ReadAndTextTowns(files, quests)); },
        [&] { benchmark::DoNotOptimize(ExpatTowns(files, record)); });
}
BENCHMARK(BM_QuestTownsReadAndTexted)->Unit(benchmark::kMillisecond);

void BM_QuestTownsReferenceExpat(benchmark::State& state) {
    const Data& files = data();
    Kavo::XMLElement record;
    for (auto _ : state)
        if (ExpatTowns(files, record) < 0)
            state.SkipWithError("expat rejected a file");
}
BENCHMARK(BM_QuestTownsReferenceExpat)->Unit(benchmark::kMillisecond);

} // namespace
