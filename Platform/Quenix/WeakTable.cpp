#include "Platform/Quenix/WeakTable.h"

#include "Platform/Quenix/ObjectPrefix.h"

namespace Quenix::detail
{
WeakTable& WeakTable::Instance()
{
    static WeakTable table;
    return table;
}

WeakHandleValue WeakTable::HandleOf(void* object)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ObjectPrefix* prefix = PrefixOf(object);
    if (prefix->weakSlot == 0)
    {
        std::uint32_t slot;
        if (!m_Free.empty())
        {
            slot = m_Free.back();
            m_Free.pop_back();
        }
        else
        {
            slot = static_cast<std::uint32_t>(m_Slots.size());
            m_Slots.emplace_back();
        }
        m_Slots[slot].target = object;
        prefix->weakSlot = slot;
    }
    return {prefix->weakSlot, m_Slots[prefix->weakSlot].generation};
}

void* WeakTable::Target(WeakHandleValue handle)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (handle.slot == 0 || handle.slot >= m_Slots.size())
        return nullptr;
    const Slot& slot = m_Slots[handle.slot];
    if (slot.generation != handle.generation)
        return nullptr;
    void* target = slot.target;
    // An object whose destruction has begun no longer hands out references.
    if (target != nullptr && (PrefixOf(target)->flags & kPrefixDestroying) != 0)
        return nullptr;
    return target;
}

void WeakTable::Clear(std::uint32_t slot)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (slot == 0 || slot >= m_Slots.size())
        return;
    m_Slots[slot].target = nullptr;
    ++m_Slots[slot].generation;
    m_Free.push_back(slot);
}

WeakHandleValue WeakHandleOf(void* object)
{
    return WeakTable::Instance().HandleOf(object);
}

void* WeakHandleTarget(WeakHandleValue handle)
{
    return WeakTable::Instance().Target(handle);
}
} // namespace Quenix::detail
