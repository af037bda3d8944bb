#include "Platform/Quenix/Heap.h"

#include "Platform/Quenix/HeapRegistry.h"
#include "Platform/Quenix/ObjectPrefix.h"
#include "Platform/Quenix/WeakRef.h"
#include "Platform/Quenix/WeakTable.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace Quenix
{
namespace detail
{
namespace
{
thread_local const ClassInfo* t_ConstructingClass = nullptr;

// Objects whose count reached zero while another destruction was running on this thread: they
// are freed by the outermost release, so that a long chain of references is freed in a loop
// rather than by recursion.
struct DestructionQueue
{
    bool running = false;
    std::vector<Object*> pending;
};
thread_local DestructionQueue t_Destruction;

void DestroyNow(Object* object)
{
    ObjectPrefix* prefix = PrefixOf(object);
    if (prefix->weakSlot != 0)
        WeakTable::Instance().Clear(prefix->weakSlot);
    object->~Object();
    if ((prefix->flags & kPrefixRegistered) != 0)
        HeapRegistry::Instance().Remove(object);
    std::free(prefix);
}
} // namespace

HeapRegistry& HeapRegistry::Instance()
{
    static HeapRegistry registry;
    return registry;
}

void HeapRegistry::Add(void* object)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    PrefixOf(object)->registryIndex = static_cast<std::uint32_t>(m_Objects.size());
    m_Objects.push_back(object);
}

void HeapRegistry::Remove(void* object)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::uint32_t index = PrefixOf(object)->registryIndex;
    void* last = m_Objects.back();
    m_Objects[index] = last;
    PrefixOf(last)->registryIndex = index;
    m_Objects.pop_back();
}

std::size_t HeapRegistry::Count() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Objects.size();
}

std::vector<Object*> HeapRegistry::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<Object*> objects;
    objects.reserve(m_Objects.size());
    for (void* object : m_Objects)
        objects.push_back(static_cast<Object*>(object));
    return objects;
}

void* AllocateObjectMemory(std::size_t size)
{
    void* block = std::calloc(1, sizeof(ObjectPrefix) + size);
    if (block == nullptr)
        return nullptr;
    ObjectPrefix* prefix = static_cast<ObjectPrefix*>(block);
    prefix->refCount = 1;
    prefix->flags = kPrefixRegistered;
    void* object = prefix + 1;
    HeapRegistry::Instance().Add(object);
    return object;
}

void FreeObjectMemory(void* memory)
{
    if (memory == nullptr)
        return;
    ObjectPrefix* prefix = PrefixOf(memory);
    if (prefix->weakSlot != 0)
        WeakTable::Instance().Clear(prefix->weakSlot);
    if ((prefix->flags & kPrefixRegistered) != 0)
        HeapRegistry::Instance().Remove(memory);
    std::free(prefix);
}

void SetConstructingClass(const ClassInfo* objectClass)
{
    t_ConstructingClass = objectClass;
}

const ClassInfo* TakeConstructingClass()
{
    const ClassInfo* objectClass = t_ConstructingClass;
    t_ConstructingClass = nullptr;
    return objectClass;
}

void ReleaseLastReference(void* memory)
{
    Object* object = static_cast<Object*>(memory);
    ObjectPrefix* prefix = PrefixOf(object);
    if ((prefix->flags & (kPrefixImmortal | kPrefixDestroying)) != 0)
        return;
    prefix->flags |= kPrefixDestroying;
    DestructionQueue& queue = t_Destruction;
    if (queue.running)
    {
        queue.pending.push_back(object);
        return;
    }
    queue.running = true;
    DestroyNow(object);
    while (!queue.pending.empty())
    {
        Object* next = queue.pending.back();
        queue.pending.pop_back();
        DestroyNow(next);
    }
    queue.running = false;
}
} // namespace detail

Object::Object() : m_Class(detail::TakeConstructingClass()) {}

std::size_t LiveObjectCount()
{
    return detail::HeapRegistry::Instance().Count();
}
} // namespace Quenix
