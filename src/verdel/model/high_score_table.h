#pragma once
// The high-score tables, one per game mode and difficulty, each in its own
// object-stream file "<table name>.hs" in the profiles folder shared by all
// players. Fewer days rank higher, and on equal days more money. A table
// without a readable file starts from the language's default scores.
#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/player_file.h"

namespace tarvo::verdel {

class Game;

struct HighScoreEntry {
    std::string name; // ANSI
    int32_t days = -1;
    int32_t money = 0;
    bool in_progress = false; // a placeholder of a game still running
};

class HighScoreTable {
public:
    static constexpr int32_t default_max_entries = 10;

    HighScoreTable() = default;
    // Writes nothing: a table left unsaved by a failed write is written by
    // save_unsaved_high_score_tables at shutdown, while the file layer lives.
    ~HighScoreTable() = default;
    HighScoreTable(const HighScoreTable&) = delete;
    HighScoreTable& operator=(const HighScoreTable&) = delete;

    // Takes out the in-progress entries of the entry's name, places the entry
    // after every one that ranks as high, keeps the best ten and saves. The
    // entry's place (0 the best), or -1 when it did not stay: then the table
    // is as it was and is not written again.
    int insert(const HighScoreEntry& entry);
    int size() const { return int(entries_.size()); }
    const HighScoreEntry& entry(int index) const { return entries_.at(size_t(index)); }
    const std::vector<HighScoreEntry>& entries() const { return entries_; }
    const std::string& file() const { return file_; }

    // Saves the table; the name is not used.
    void flush(const std::string& name);
    // Reads the table's file, `high_score_path` (name).
    void load(const std::string& name);
    // The same with the file at `path`: when it cannot be read, the entries
    // are the table's node of the default scores, inserted one by one. A
    // damaged file is kept aside; one that fails to read twice (a disk error)
    // is left alone and not written in this run. The player is told of either.
    void load_from(const std::string& path, const std::string& name);
    // Writes the file, making its folders; without a file name, or on
    // failure, nothing changes on disk and the table counts as unsaved.
    SaveResult save();
    // The last write failed: the file holds less than the table.
    bool unsaved() const { return unsaved_; }

private:
    // insert without the save; the table changed unless the result is -1.
    int place(const HighScoreEntry& entry);
    void take_default_scores(const std::string& name);

    std::vector<HighScoreEntry> entries_;
    int32_t max_entries_ = default_max_entries;
    std::string file_;
    bool unsaved_ = false;
    bool keep_file_ = false; // the file could not be read: not written over in this run
};

// The process-wide table of that name, made and loaded on first use.
HighScoreTable& high_score_table(const std::string& name);
// Writes each table whose last write failed, once more; the failures, none when all were written.
// Called where the game shuts down.
std::vector<SaveResult> save_unsaved_high_score_tables();
// Drops every table and the default scores read, so that the next use reads them again (a test's
// own per-user folder and data set).
void forget_high_score_tables();
// Whether the file holds a whole table.
bool high_score_table_reads(const std::string& path);
// "<mode>_<difficulty name>", as "adventure_casual".
std::string make_high_score_table_name(const std::string& mode, int difficulty);
std::string high_score_table_name(const Game& game);

} // namespace tarvo::verdel
