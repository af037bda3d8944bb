#pragma once

#include "Runtime/Core/Threads/AtomicPointerPair.h"

struct AtomicNode;

// A lock-free last-in-first-out list of nodes. The stack owns none of its nodes; nodes must
// not be freed while another thread may still be popping (the job system recycles them
// instead, which is what the pair's counter makes safe).
struct AtomicStack
{
    AtomicPointerPair top{nullptr, 0};
};

AtomicStack* AtomicStackCreate();
// Frees the stack object only; its nodes belong to the caller.
void AtomicStackDestroy(AtomicStack* stack);

void AtomicStackPush(AtomicStack* stack, AtomicNode* node);
// Pushes the already linked chain first ... last in one swap; first becomes the top.
void AtomicStackPushChain(AtomicStack* stack, AtomicNode* first, AtomicNode* last);
// The top node, or null when the stack is empty.
AtomicNode* AtomicStackPop(AtomicStack* stack);
// The whole chain, top first, or null.
AtomicNode* AtomicStackPopAll(AtomicStack* stack);
bool AtomicStackIsEmpty(AtomicStack* stack);
