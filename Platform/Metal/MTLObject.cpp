#include "Platform/Metal/MTLObject.h"

#include <cstdio>
#include <vector>

namespace
{
// The calling thread's pool stack: each pool is the objects autoreleased into it, in order.
std::vector<std::vector<MTLObject*>>& PoolStack()
{
    thread_local std::vector<std::vector<MTLObject*>> stack;
    return stack;
}
} // namespace

MTLObject* MTLObject::retain()
{
    m_RetainCount.fetch_add(1, std::memory_order_relaxed);
    return this;
}

void MTLObject::release()
{
    if (m_RetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

MTLObject* MTLObject::autorelease()
{
    auto& stack = PoolStack();
    if (stack.empty())
    {
        // Nothing would ever release it; the object stays alive rather than vanish under the caller.
        std::fprintf(stderr, "Metal layer: object autoreleased with no pool in place - just leaking\n");
        return this;
    }
    stack.back().push_back(this);
    return this;
}

bool MTLObject::respondsToSelector(const char*) const
{
    return false;
}

AutoreleasePool::AutoreleasePool()
{
    PoolStack().emplace_back();
}

AutoreleasePool::~AutoreleasePool()
{
    auto& stack = PoolStack();
    // Releasing may run destructors that autorelease again into this pool, so drain until empty.
    while (!stack.back().empty())
    {
        std::vector<MTLObject*> objects;
        objects.swap(stack.back());
        for (MTLObject* object : objects)
            object->release();
    }
    stack.pop_back();
}

std::size_t AutoreleasePool::Depth()
{
    return PoolStack().size();
}

std::size_t AutoreleasePool::PendingInInnermost()
{
    auto& stack = PoolStack();
    return stack.empty() ? 0 : stack.back().size();
}
