/*
 * Times nested scopes into a tree of nodes. Opening a sample makes it the innermost one and
 * remembers the previous in parent_; stopping adds its ticks to its node and restores that parent,
 * so samples must stop in the reverse order of their starts. A node's total includes the time of
 * the samples nested in it, while the profiler's own cost is booked separately in overhead_ticks.
 */
#include "tarvo/profile_sample.h"

#include "platform/cpu.h"
#include "tarvo/processor_info.h"
#include "tarvo/stopwatch.h"

namespace tarvo {

namespace {

constexpr int calibration_samples = 100;

ProfileSample* innermost_sample = nullptr;
bool calibrated = false;
uint64_t per_sample_overhead = 0;

uint64_t key_of(const char* name) { return reinterpret_cast<uintptr_t>(name); }

} // namespace

const char profile_calibration_name[] = "one_profile_time_measure";

uint64_t profiler_clock() {
    // The first read waits for the processor identification.
    static const bool use_time_stamp = ProcessorInfo::instance().has(ProcessorInfo::time_stamp_counter);
    return use_time_stamp ? platform::read_time_stamp() : uint64_t(query_ticks());
}

void ProfileTimer::start(uint64_t offset) {
    start_ = profiler_clock() + offset;
    paused_ = false;
}

void ProfileTimer::reset(uint64_t ticks) {
    // Clamped at zero, since a clock at 500 less 800 ticks would wrap round.
    start_ = profiler_clock() > ticks ? profiler_clock() - ticks : 0;
    stored_ = ticks;
}

uint64_t ProfileTimer::elapsed() const { return paused_ ? stored_ : profiler_clock() - start_; }

const ProfileNode* ProfileNode::find_child(const char* name) const {
    const auto it = children.find(key_of(name));
    return it == children.end() ? nullptr : it->second.get();
}

ProfileNode& ProfileNode::child(const char* name) {
    auto& slot = children[key_of(name)];
    if (!slot)
        slot = std::make_unique<ProfileNode>();
    return *slot;
}

ProfileNode& profile_root() {
    static ProfileNode root;
    return root;
}

void reset_profiler() {
    // Open samples hold pointers into the tree, which the assignment below destroys.
    if (innermost_sample)
        return;
    profile_root() = ProfileNode{};
    calibrated = false;
    per_sample_overhead = 0;
}

ProfileSample* ProfileSample::innermost() { return innermost_sample; }

ProfileSample::ProfileSample(const char* name, bool mark, bool root) : name_(name) {
    timer_.start(0);
    start(mark, root);
}

void ProfileSample::start(bool mark, bool root) {
    if (active_)
        return;
    ProfileTimer overhead;
    overhead.start();

    parent_ = innermost_sample;
    innermost_sample = this;
    // A root sample still keeps its parent_, so that stop() can restore the innermost sample.
    ProfileNode& parent_node = parent_ && !root ? *parent_->node_ : profile_root();
    node_ = &parent_node.child(name_);
    node_->current = this;

    if (!calibrated) {
        // The cost the profiler cannot see of itself, estimated once over
        // samples that book into a child of this node.
        calibrated = true;
        // The flag is already set, so the samples below do not calibrate in turn.
        per_sample_overhead = 0;
        ProfileTimer all;
        all.start();
        for (int i = 0; i < calibration_samples; ++i)
            ProfileSample measure(profile_calibration_name);
        const uint64_t measured = node_->child(profile_calibration_name).overhead_ticks;
        const uint64_t spent = all.elapsed();
        // With 5000 ticks spent and 3000 measured, each sample is charged (5000 - 3000) / 100 = 20
        // more.
        per_sample_overhead = spent > measured ? (spent - measured) / calibration_samples : 0;
    }

    if (mark && !node_->marked) {
        node_->marked = true;
        for (ProfileSample* up = parent_; up; up = up->parent_) {
            if (up->node_->has_marked_descendant)
                break;
            up->node_->has_marked_descendant = true;
        }
    }

    ++node_->calls;
    active_ = true;
    node_->overhead_ticks += per_sample_overhead + overhead.elapsed();
    // Restarted last, so that neither the setup nor the calibration counts towards the scope's
    // total.
    timer_.reset(0);
}

void ProfileSample::stop() {
    ProfileTimer overhead;
    overhead.start();
    // The destructor also calls stop(), so after an explicit stop this check keeps the scope from
    // being booked twice.
    if (active_) {
        node_->total_ticks += timer_.elapsed();
        node_->current = nullptr;
        innermost_sample = parent_;
        active_ = false;
    }
    if (node_)
        node_->overhead_ticks += overhead.elapsed();
}

} // namespace tarvo
