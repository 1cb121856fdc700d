#pragma once
// Writing a file that must never be left half written (a player's saves,
// profiles, settings): the bytes go to a temporary file beside it, which is
// flushed to the disk, renamed over the old file in one step, and the folder
// flushed, so that a crash or power loss leaves the old or the new complete
// file. Names are narrow Windows-style names (see host_path.h).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The steps of a replacing write, in order.
enum class ReplaceStep { create, write, sync, rename, sync_folder };
const char* replace_step_name(ReplaceStep step);

struct ReplaceResult {
    bool ok = true;
    ReplaceStep step = ReplaceStep::create; // the step that failed
    int error = 0;                          // its errno value
    explicit operator bool() const { return ok; }
};

// The temporary file a replacing write of `name` goes through.
std::string temporary_file_name(std::string_view name);

// Writes `bytes` as the whole file `name` (its folder must exist). On failure
// the temporary file is removed and `name` is as it was, except when only the
// last step failed: then the new file is in place but may not survive a power
// loss.
ReplaceResult replace_file_contents(std::string_view name, std::string_view bytes);
// The same for a host path (UTF-8, slashes), taken as it is.
ReplaceResult replace_host_file_contents(const std::string& host_file, std::string_view bytes);

// Settles a temporary file left by a replacing write that was cut short,
// before `name` is read: when `name` is missing or `reads(name)` is false and
// `reads(temporary)` is true, the temporary takes its place. Otherwise it is
// removed where `name` reads or the temporary is empty, and else, being the
// only copy of its bytes, kept aside as "<name>.tmp.bad" (platform/keep_aside.h).
// `reads` gets a narrow name. Returns whether the temporary was taken; false
// (and nothing done) without a temporary.
bool recover_replaced_file(std::string_view name, const std::function<bool(const std::string&)>& reads);
// The same for a host path; `reads` gets host paths.
bool recover_replaced_host_file(const std::string& host_file, const std::function<bool(const std::string&)>& reads);

// How a temporary file stands that a replacing write cut short left without its file: as the
// caller's judge reads it (the file's kind tells how), given the host paths of the file and of
// the temporary.
enum class TemporaryFile {
    whole,
    damaged,
    unknown
};
using TemporaryJudge = std::function<TemporaryFile(const std::string& host_file, const std::string& host_temporary)>;

// What became of a temporary file the sweep settled: taken into its file's place, removed, or kept
// aside under `kept` (a host path).
struct SweptTemporary {
    enum Outcome { taken, removed, kept_aside };
    std::string path; // the temporary's host path
    Outcome outcome = removed;
    std::string kept;
};

// Settles the temporary files that replacing writes cut short left anywhere under a host folder:
// one beside its file is removed (the file is the whole older version, which a loader keeps
// whenever it reads), as is an empty one. One without its file is judged: a whole one takes its
// file's place; a damaged one, the only copy of its bytes, is kept aside as "<name>.tmp.bad"
// (platform/keep_aside.h); one the judge cannot tell (of a kind it does not know, or not yet)
// stays.
std::vector<SweptTemporary> sweep_replaced_files(const std::string& host_folder, const TemporaryJudge& judge);

// Fault injection for tests: while a hook is set it is asked before each step
// of a replacing write (the create, each write call, the flush, the rename and
// the folder flush); a nonzero answer
// (an errno value) makes that step fail with it. An empty hook removes it.
using ReplaceFaultHook = std::function<int(ReplaceStep)>;
void set_replace_fault_hook(ReplaceFaultHook hook);

} // namespace platform
