#include "verdel/model/high_score_table.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <mutex>

#include "platform/keep_aside.h"
#include "tarvo/code_page.h"
#include "tarvo/file_system.h"
#include "tarvo/io/containers.h"
#include "tarvo/io/ifstream.h"
#include "tarvo/io/stream_file_check.h"
#include "tarvo/logger.h"
#include "vexlo/app/file_replace.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/file_notices.h"
#include "verdel/model/game.h"
#include "verdel/model/game_paths.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t entry_version = 0;

void write_entry(io::OStream& out, const HighScoreEntry& entry) {
    out.write_int32(entry_version);
    out.write_string(entry.name);
    out.write_int32(entry.days);
    out.write_int32(entry.money);
    out.write_bool(entry.in_progress);
}

void read_entry(io::IStream& in, HighScoreEntry& entry) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_string(entry.name);
    in.read_int32(entry.days);
    in.read_int32(entry.money);
    in.read_bool(entry.in_progress);
}

} // namespace

bool high_score_table_reads(const std::string& path) {
    return io::stream_file_reads(path, [](io::IStream& in) {
        std::vector<HighScoreEntry> entries;
        io::read_vector(in, entries, read_entry);
    });
}

namespace {

// The entries of the table's node of the default scores, in document order; those without a name,
// days or money are left out.
std::vector<HighScoreEntry> read_default_scores(const std::string& name) {
    std::vector<HighScoreEntry> entries;
    // Only this table's node is made of the document.
    vexlo::xml::NodePtr scores;
    if (!vexlo::xml::read_node_at(default_scores_path(), "root/scores/" + name, scores) || !scores)
        return entries;
    for (const vexlo::xml::NodePtr& child : scores->children) {
        const vexlo::xml::Attribute* player = child->attribute("name");
        const vexlo::xml::Attribute* days = child->attribute("days");
        const vexlo::xml::Attribute* money = child->attribute("money");
        if (player && days && money)
            entries.push_back({to_narrow_string(player->value()), days->int_value(), money->int_value(), false});
    }
    return entries;
}

// The default scores are the data set's, which the program never writes: each table's are read
// once, not again for every table file that is missing or broken.
std::mutex default_scores_lock;
std::map<std::string, std::vector<HighScoreEntry>> default_scores_read;

std::vector<HighScoreEntry> default_scores(const std::string& name) {
    const std::string key = default_scores_path() + '\n' + name;
    std::lock_guard lock(default_scores_lock);
    auto known = default_scores_read.find(key);
    if (known == default_scores_read.end())
        known = default_scores_read.emplace(key, read_default_scores(name)).first;
    return known->second;
}

bool ranks_above(const HighScoreEntry& entry, const HighScoreEntry& other) {
    return entry.days < other.days || (entry.days == other.days && entry.money > other.money);
}

} // namespace

int HighScoreTable::insert(const HighScoreEntry& entry) {
    const int position = place(entry);
    if (position >= 0)
        tell_player_if_not_saved(save());
    return position;
}

int HighScoreTable::place(const HighScoreEntry& entry) {
    std::erase_if(entries_, [&entry](const HighScoreEntry& e) { return e.in_progress && e.name == entry.name; });
    const auto place = std::find_if(entries_.begin(), entries_.end(),
                                    [&entry](const HighScoreEntry& e) { return ranks_above(entry, e); });
    const auto position = place - entries_.begin();
    // Only a full table leaves an entry out, and then it is as it was: an in-progress entry taken out
    // would have made room.
    if (position >= max_entries_)
        return -1;
    entries_.insert(place, entry);
    if (entries_.size() > size_t(max_entries_))
        entries_.resize(size_t(max_entries_));
    return int(position);
}

void HighScoreTable::flush(const std::string&) { tell_player_if_not_saved(save()); }

void HighScoreTable::load(const std::string& name) { load_from(high_score_path(name), name); }

void HighScoreTable::load_from(const std::string& path, const std::string& name) {
    file_ = path;
    keep_file_ = false;
    recover_player_file(path, high_score_table_reads);
    // Opened without a look for the file first: a missing file is the first run's normal case, no
    // failure to report, and only a file that is there but does not open is opened again for the
    // reason it throws.
    io::IFStream in(path.c_str(), open_mode::in, 0);
    if (in.good() || file_exists(path)) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            entries_.clear();
            try {
                if (!in.good() || attempt > 0) {
                    in.close();
                    in.open(path.c_str());
                }
                in.set_exceptions(io::Stream::default_exceptions);
                io::read_vector(in, entries_, read_entry);
                in.close();
                return;
            } catch (const std::exception& e) {
                const bool read_error = in.read_failed();
                in.close();
                if (read_error && attempt == 0)
                    continue; // a disk that failed once may read the next time
                if (read_error) {
                    // No damage: the file stays, and this run's scores are not written over it.
                    keep_file_ = true;
                    log_string(default_error_channel, "High-score table " + path + " could not be read (" + e.what() +
                                                          "): it is left as it is and not written in this run")
                        << std::endl;
                    tell_player_of_file(path, "scores_unreadable");
                    break;
                }
                // A broken file is kept aside for the player; the defaults take its place when the table
                // is next written.
                const std::string bad = platform::keep_aside_until_replaced(path);
                log_string(default_warning_channel, "High-score table " + path + " unreadable (" + e.what() + "): " +
                                                        (bad.empty() ? "could not be kept aside" : "kept as " + bad))
                    << std::endl;
                tell_player_of_file(path, "scores_damaged",
                                    {{L"%kept%", to_wide_string(path_for_player(bad.empty() ? path : bad))}});
                break;
            }
        }
    }
    entries_.clear();
    take_default_scores(name);
}

void HighScoreTable::take_default_scores(const std::string& name) {
    // Placed one by one as inserts would be, and written once.
    bool placed = false;
    for (const HighScoreEntry& entry : default_scores(name))
        placed |= place(entry) >= 0;
    if (placed)
        save();
}

SaveResult HighScoreTable::save() {
    if (file_.empty() || keep_file_)
        return {};
    // A table that cannot be written stays as it is in memory (a failed write is logged).
    SaveResult result;
    try {
        result = vexlo::replace_stream_file(file_,
                                            [this](io::OStream& out) { io::write_container(out, entries_, write_entry); });
    } catch (const std::exception& e) {
        result = save_failure(file_, e.what());
    }
    unsaved_ = !result.ok();
    return result;
}

namespace {
std::map<std::string, std::unique_ptr<HighScoreTable>> tables;
}

HighScoreTable& high_score_table(const std::string& name) {
    std::unique_ptr<HighScoreTable>& table = tables[name];
    if (!table) {
        table = std::make_unique<HighScoreTable>();
        table->load(name);
    }
    return *table;
}

std::vector<SaveResult> save_unsaved_high_score_tables() {
    std::vector<SaveResult> failed;
    for (auto& [name, table] : tables)
        if (table && table->unsaved())
            if (SaveResult result = table->save(); !result)
                failed.push_back(std::move(result));
    return failed;
}

void forget_high_score_tables() {
    tables.clear();
    std::lock_guard lock(default_scores_lock);
    default_scores_read.clear();
}

std::string make_high_score_table_name(const std::string& mode, int difficulty) {
    return mode + "_" + difficult_name(difficulty);
}

std::string high_score_table_name(const Game& game) { return make_high_score_table_name(game.mode(), game.difficulty()); }

} // namespace tarvo::verdel
