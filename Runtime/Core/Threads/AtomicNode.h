#pragma once

#include <atomic>

// The element of the lock-free stack and queue. The stack uses only the link; a queue node
// carries 24 bytes of payload. Larger records (job nodes) start with the link and extend it.
struct AtomicNode
{
    std::atomic<AtomicNode*> next{nullptr};
    void* data[3] = {nullptr, nullptr, nullptr};

    AtomicNode* Next() const { return next.load(std::memory_order_relaxed); }
    void SetNext(AtomicNode* node) { next.store(node, std::memory_order_relaxed); }
};

static_assert(sizeof(AtomicNode) == 32);
