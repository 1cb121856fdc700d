#include "vexlo/xml/xml_node_memory.h"

#include <sanitizer/asan_interface.h>

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

namespace tarvo::vexlo::xml::node_memory {

namespace {

constexpr size_t alignment = alignof(std::max_align_t);
constexpr size_t block_size = 64 * 1024;
// Bigger pieces (long values, wide attribute sets) take heap blocks of their own.
constexpr size_t largest_piece = block_size / 16;
// Enough for a document of some megabytes; blocks beyond go back to the heap.
constexpr size_t pool_limit = 128;

struct Block {
    // Pieces not yet released, and one more while a thread cuts pieces from the block.
    std::atomic<size_t> live{1};
    size_t used = 0;
};

constexpr size_t round_up(size_t bytes) { return (bytes + alignment - 1) / alignment * alignment; }

constexpr size_t block_head = round_up(sizeof(Block));
constexpr size_t block_room = block_size - block_head;

// In front of every piece: its block (null for a piece with a heap block of its own) and its size.
struct PieceHead {
    Block* block;
    size_t size;
};
constexpr size_t piece_head = round_up(sizeof(PieceHead));

unsigned char* room(Block* block) { return reinterpret_cast<unsigned char*>(block) + block_head; }

struct Pool {
    Pool() { blocks.reserve(pool_limit); }
    std::mutex lock;
    std::vector<Block*> blocks;
};

// Never destroyed: nodes held by static objects are released after the statics of this file.
Pool& pool() {
    static Pool* const instance = new Pool;
    return *instance;
}

Block* take_block() {
    {
        Pool& p = pool();
        const std::lock_guard<std::mutex> guard(p.lock);
        if (!p.blocks.empty()) {
            Block* const block = p.blocks.back();
            p.blocks.pop_back();
            block->live.store(1, std::memory_order_relaxed);
            block->used = 0;
            return block;
        }
    }
    Block* const block = new (::operator new(block_size)) Block;
    ASAN_POISON_MEMORY_REGION(room(block), block_room);
    return block;
}

void drop(Block* block) noexcept {
    if (block->live.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    ASAN_POISON_MEMORY_REGION(room(block), block_room);
    Pool& p = pool();
    {
        const std::lock_guard<std::mutex> guard(p.lock);
        if (p.blocks.size() < pool_limit) {
            p.blocks.push_back(block);
            return;
        }
    }
    block->~Block();
    ::operator delete(block);
}

// The block this thread cuts pieces from.
struct Cutter {
    Cutter() = default;
    Cutter(const Cutter&) = delete;
    Cutter& operator=(const Cutter&) = delete;
    ~Cutter() {
        if (block)
            drop(block);
    }
    Block* block = nullptr;
};
thread_local Cutter cutter;

} // namespace

void* allocate(size_t bytes) {
    const size_t size = piece_head + round_up(bytes);
    unsigned char* at;
    Block* block = nullptr;
    if (bytes > largest_piece) {
        at = static_cast<unsigned char*>(::operator new(size));
    } else {
        Cutter& c = cutter;
        if (!c.block || c.block->used + size > block_room) {
            Block* const next = take_block();
            if (c.block)
                drop(c.block);
            c.block = next;
        }
        block = c.block;
        at = room(block) + block->used;
        block->used += size;
        block->live.fetch_add(1, std::memory_order_relaxed);
        ASAN_UNPOISON_MEMORY_REGION(at, size);
    }
    new (at) PieceHead{block, size};
    return at + piece_head;
}

void release(void* piece) noexcept {
    if (!piece)
        return;
    auto* const at = static_cast<unsigned char*>(piece) - piece_head;
    const PieceHead head = *reinterpret_cast<const PieceHead*>(at);
    if (!head.block) {
        ::operator delete(at);
        return;
    }
    ASAN_POISON_MEMORY_REGION(at, head.size);
    drop(head.block);
}

size_t pooled_blocks() {
    Pool& p = pool();
    const std::lock_guard<std::mutex> guard(p.lock);
    return p.blocks.size();
}

} // namespace tarvo::vexlo::xml::node_memory
