#pragma once

#include "Platform/Quenix/WeakRef.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Quenix::detail
{
// The slots behind WeakRef and weak GC handles: {target, generation}. An object takes one slot
// the first time a weak reference to it is made and clears it when it dies.
class WeakTable
{
public:
    static WeakTable& Instance();

    WeakHandleValue HandleOf(void* object);
    void* Target(WeakHandleValue handle);
    void Clear(std::uint32_t slot);

private:
    struct Slot
    {
        void* target = nullptr;
        std::uint32_t generation = 1;
    };
    std::mutex m_Mutex;
    std::vector<Slot> m_Slots = std::vector<Slot>(1);
    std::vector<std::uint32_t> m_Free;
};
} // namespace Quenix::detail
