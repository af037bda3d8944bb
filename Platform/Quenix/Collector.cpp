#include "Platform/Quenix/Collector.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/HeapRegistry.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/ObjectPrefix.h"

#include <cstdint>
#include <vector>

namespace Quenix
{
namespace
{
constexpr int kMaxClassDepth = 256;

// The position of the object in the snapshot, or -1 for an object outside it (immortal,
// made after the snapshot or on its way out).
std::int64_t PositionOf(const std::vector<Object*>& snapshot, const Object* object)
{
    if (object == nullptr)
        return -1;
    const detail::ObjectPrefix* prefix = detail::PrefixOf(object);
    if ((prefix->flags & detail::kPrefixRegistered) == 0 || (prefix->flags & detail::kPrefixDestroying) != 0)
        return -1;
    const std::uint32_t index = prefix->registryIndex;
    return index < snapshot.size() && snapshot[index] == object ? static_cast<std::int64_t>(index) : -1;
}

class CountInternal final : public ReferenceVisitor
{
public:
    CountInternal(const std::vector<Object*>& snapshot, std::vector<std::int64_t>& counts)
        : m_Snapshot(snapshot), m_Counts(counts)
    {
    }
    void Visit(Object** slot) override
    {
        const std::int64_t position = PositionOf(m_Snapshot, *slot);
        if (position >= 0)
            --m_Counts[static_cast<std::size_t>(position)];
    }

private:
    const std::vector<Object*>& m_Snapshot;
    std::vector<std::int64_t>& m_Counts;
};

class MarkReachable final : public ReferenceVisitor
{
public:
    MarkReachable(const std::vector<Object*>& snapshot, std::vector<std::uint8_t>& live,
                  std::vector<std::size_t>& stack)
        : m_Snapshot(snapshot), m_Live(live), m_Stack(stack)
    {
    }
    void Visit(Object** slot) override
    {
        const std::int64_t position = PositionOf(m_Snapshot, *slot);
        if (position < 0 || m_Live[static_cast<std::size_t>(position)] != 0)
            return;
        m_Live[static_cast<std::size_t>(position)] = 1;
        m_Stack.push_back(static_cast<std::size_t>(position));
    }

private:
    const std::vector<Object*>& m_Snapshot;
    std::vector<std::uint8_t>& m_Live;
    std::vector<std::size_t>& m_Stack;
};

class ClearReferences final : public ReferenceVisitor
{
public:
    void Visit(Object** slot) override
    {
        Object* target = *slot;
        *slot = nullptr;
        detail::Release(target);
    }
};
} // namespace

void VisitReferences(Object* object, ReferenceVisitor& visitor)
{
    if (object == nullptr)
        return;
    int depth = 0;
    for (const ClassInfo* info = object->GetClass(); info != nullptr && depth < kMaxClassDepth;
         info = info->parent, ++depth)
    {
        for (std::uint32_t i = 0; i < info->fieldCount; ++i)
        {
            const FieldInfo& field = info->fields[i];
            if ((field.flags & kFieldReference) == 0 || field.IsStatic())
                continue;
            visitor.Visit(reinterpret_cast<Object**>(reinterpret_cast<char*>(object) + field.offset));
        }
        if (info->traceExtra != nullptr)
            info->traceExtra(object, visitor);
    }
}

CollectionResult CollectFull()
{
    CollectionResult result;
    const std::vector<Object*> snapshot = detail::HeapRegistry::Instance().Snapshot();
    result.objectsExamined = snapshot.size();

    // Trial deletion: take away every count that comes from a described reference inside the
    // heap; what keeps a count is held from outside.
    std::vector<std::int64_t> counts(snapshot.size());
    for (std::size_t i = 0; i < snapshot.size(); ++i)
        counts[i] = detail::PrefixOf(snapshot[i])->refCount;
    CountInternal countInternal(snapshot, counts);
    for (Object* object : snapshot)
        if ((detail::PrefixOf(object)->flags & detail::kPrefixDestroying) == 0)
            VisitReferences(object, countInternal);

    std::vector<std::uint8_t> live(snapshot.size(), 0);
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < snapshot.size(); ++i)
        if (counts[i] > 0 || (detail::PrefixOf(snapshot[i])->flags & detail::kPrefixDestroying) != 0)
        {
            live[i] = 1;
            stack.push_back(i);
        }
    MarkReachable markReachable(snapshot, live, stack);
    while (!stack.empty())
    {
        const std::size_t position = stack.back();
        stack.pop_back();
        VisitReferences(snapshot[position], markReachable);
    }

    // The rest is garbage held only by itself: hold each, cut its references, then let go.
    std::vector<Object*> garbage;
    for (std::size_t i = 0; i < snapshot.size(); ++i)
        if (live[i] == 0)
            garbage.push_back(snapshot[i]);
    for (Object* object : garbage)
        detail::Retain(object);
    ClearReferences clear;
    for (Object* object : garbage)
        VisitReferences(object, clear);
    for (Object* object : garbage)
        detail::Release(object);
    result.objectsFreed = garbage.size();
    return result;
}

void ScanBoundObjects(void (*report)(void* nativeObject, void* context), void* context)
{
    if (report == nullptr)
        return;
    for (Object* object : detail::HeapRegistry::Instance().Snapshot())
    {
        const ClassInfo* info = object->GetClass();
        if (info == nullptr || (info->flags & kClassBound) == 0)
            continue;
        void* native = static_cast<BoundObject*>(object)->m_NativeObject;
        if (native != nullptr)
            report(native, context);
    }
}
} // namespace Quenix
