#pragma once
// A scoped profiler: a sample opened on the stack with a constant name books
// the ticks and one call of its scope into a node of a process-wide tree;
// samples opened while another is open become its children. Nodes are keyed
// by the address of the name, not its text. Main thread only.
#include <cstdint>
#include <map>
#include <memory>

namespace tarvo {

class ProfileSample;

// Ticks of the time-stamp counter when the processor has a usable one, else
// of the performance counter.
uint64_t profiler_clock();

class ProfileTimer {
public:
    // Starts with `offset` ticks already counted against the clock.
    void start(uint64_t offset = 0);
    // Sets the elapsed ticks to `ticks`, keeping the paused flag.
    void reset(uint64_t ticks);
    uint64_t elapsed() const;

private:
    uint64_t start_ = 0;
    uint64_t stored_ = 0;
    bool paused_ = false;
};

struct ProfileNode {
    std::map<uintptr_t, std::unique_ptr<ProfileNode>> children;
    uint64_t total_ticks = 0;
    uint64_t overhead_ticks = 0; // the profiler's own time in these samples
    uint32_t calls = 0;
    bool marked = false;
    bool has_marked_descendant = false;
    ProfileSample* current = nullptr;

    // The child of exactly this name constant, or null.
    const ProfileNode* find_child(const char* name) const;
    ProfileNode& child(const char* name);
};

// The root of the tree; its children are the top-level samples.
ProfileNode& profile_root();
// The name of the calibration samples the first sample of a process books.
extern const char profile_calibration_name[];
// Drops the tree and the calibration so that the next sample calibrates
// again; only while no sample is open.
void reset_profiler();

class ProfileSample {
public:
    // `name` must be a constant that outlives the tree. A root sample books
    // under the root node even while another sample is open.
    explicit ProfileSample(const char* name, bool mark = false, bool root = false);
    ~ProfileSample() { stop(); }
    ProfileSample(const ProfileSample&) = delete;
    ProfileSample& operator=(const ProfileSample&) = delete;

    void start(bool mark, bool root);
    void stop();

    ProfileNode* node() const { return node_; }
    ProfileSample* parent() const { return parent_; }
    bool active() const { return active_; }

    // The innermost open sample, or null.
    static ProfileSample* innermost();

private:
    ProfileNode* node_ = nullptr;
    ProfileSample* parent_ = nullptr;
    ProfileTimer timer_;
    const char* name_;
    bool active_ = false;
};

} // namespace tarvo
