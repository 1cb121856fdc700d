/*
 * Keeps a generator state and a queue of forced values per thread, so one thread's seeding leaves
 * the others alone. Both forms of the draw use up the queue before they step a state.
 */
#include "platform/crt_random.h"

#include <cstddef>
#include <utility>

namespace platform {
namespace {

struct ThreadRandom {
    uint32_t state = 1;
    std::vector<int> forced;
    size_t next_forced = 0;
};

thread_local ThreadRandom random_state;

} // namespace

int crt_rand() { return crt_rand(random_state.state); }

int crt_rand(uint32_t& state) {
    ThreadRandom& r = random_state;
    if (r.next_forced < r.forced.size())
        return r.forced[r.next_forced++];
    // Unsigned arithmetic wraps modulo 2^32. From state 1 the step gives 2745024, whose upper half
    // is 41.
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFFu);
}

void crt_srand(uint32_t seed) { random_state.state = seed; }

uint32_t crt_rand_state() { return random_state.state; }

ForcedCrtRand::ForcedCrtRand(std::vector<int> values) {
    random_state.forced = std::move(values);
    random_state.next_forced = 0;
}

ForcedCrtRand::~ForcedCrtRand() {
    random_state.forced.clear();
    random_state.next_forced = 0;
}

} // namespace platform
