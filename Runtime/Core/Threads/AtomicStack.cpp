#include "Runtime/Core/Threads/AtomicStack.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/AtomicNode.h"

#include <new>

AtomicStack* AtomicStackCreate()
{
    return new (VELTA_MALLOC_ALIGNED(kMemThread, sizeof(AtomicStack), alignof(AtomicStack)))
        AtomicStack();
}

void AtomicStackDestroy(AtomicStack* stack)
{
    if (stack == nullptr)
        return;
    stack->~AtomicStack();
    VELTA_FREE(kMemThread, stack);
}

void AtomicStackPush(AtomicStack* stack, AtomicNode* node)
{
    AtomicStackPushChain(stack, node, node);
}

void AtomicStackPushChain(AtomicStack* stack, AtomicNode* first, AtomicNode* last)
{
    AtomicPointerPair expected = LoadPointerPair(stack->top);
    SwapBackoff backoff;
    for (;;)
    {
        last->next.store(static_cast<AtomicNode*>(expected.pointer), std::memory_order_relaxed);
        const AtomicPointerPair desired{first, expected.counter + 1};
        if (CompareExchangePointerPair(stack->top, expected, desired))
            return;
        backoff.Wait();
    }
}

AtomicNode* AtomicStackPop(AtomicStack* stack)
{
    AtomicPointerPair expected = LoadPointerPair(stack->top);
    SwapBackoff backoff;
    for (;;)
    {
        AtomicNode* top = static_cast<AtomicNode*>(expected.pointer);
        if (top == nullptr)
            return nullptr;
        // The node may have been popped and reused meanwhile; it is never freed while in use,
        // so reading its link is safe and the counter makes the swap fail in that case.
        AtomicNode* next = top->next.load(std::memory_order_relaxed);
        const AtomicPointerPair desired{next, expected.counter + 1};
        if (CompareExchangePointerPair(stack->top, expected, desired))
            return top;
        backoff.Wait();
    }
}

AtomicNode* AtomicStackPopAll(AtomicStack* stack)
{
    AtomicPointerPair expected = LoadPointerPair(stack->top);
    for (;;)
    {
        if (expected.pointer == nullptr)
            return nullptr;
        const AtomicPointerPair desired{nullptr, expected.counter + 1};
        if (CompareExchangePointerPair(stack->top, expected, desired))
            return static_cast<AtomicNode*>(expected.pointer);
    }
}

bool AtomicStackIsEmpty(AtomicStack* stack)
{
    return std::atomic_ref<void*>(stack->top.pointer).load(std::memory_order_acquire) == nullptr;
}
