#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace Quenix
{
class Object;

namespace detail
{
// Every live heap object, for the full collection and the managed-heap scan. Each object's
// prefix keeps its position, so removal is a swap with the last entry.
class HeapRegistry
{
public:
    static HeapRegistry& Instance();

    void Add(void* object);
    void Remove(void* object);
    std::size_t Count() const;
    // A copy of the live objects, taken under the lock.
    std::vector<Object*> Snapshot() const;

private:
    mutable std::mutex m_Mutex;
    std::vector<void*> m_Objects;
};
} // namespace detail
} // namespace Quenix
