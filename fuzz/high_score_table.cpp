// Reads arbitrary bytes as a high-score table file, places a new entry among what was read, and
// writes the table back over the file.
#include <cstddef>
#include <cstdint>

#include "fuzz_input_file.h"
#include "verdel/model/high_score_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzInputFile input("high_score_table", "adventure_casual.hs");
    // One table for the run: loading replaces every entry, and a table saves itself again when it
    // goes, which per input would write the file twice.
    static tarvo::verdel::HighScoreTable table;
    if (!input.Write(data, size))
        return 0;
    table.load_from(input.Path(), "adventure_casual");
    table.insert({"Fuzz", 12, 3400, false});
    return 0;
}
