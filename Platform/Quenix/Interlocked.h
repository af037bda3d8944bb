#pragma once

#include <atomic>
#include <cstdint>

namespace System::Threading
{
// System.Threading.Interlocked: atomic operations on a shared 32- or 64-bit integer (a field
// that other threads change only through these operations), each a full memory barrier.
class Interlocked
{
public:
    template <typename T>
    static T Increment(T& location)
    {
        return std::atomic_ref<T>(location).fetch_add(1) + 1;
    }
    template <typename T>
    static T Decrement(T& location)
    {
        return std::atomic_ref<T>(location).fetch_sub(1) - 1;
    }
    // The new value.
    template <typename T>
    static T Add(T& location, T value)
    {
        return std::atomic_ref<T>(location).fetch_add(value) + value;
    }
    // The old value.
    template <typename T>
    static T Exchange(T& location, T value)
    {
        return std::atomic_ref<T>(location).exchange(value);
    }
    // Stores `value` when the location holds `comparand`; the value it held either way.
    template <typename T>
    static T CompareExchange(T& location, T value, T comparand)
    {
        std::atomic_ref<T>(location).compare_exchange_strong(comparand, value);
        return comparand;
    }
    static std::int64_t Read(std::int64_t& location) { return std::atomic_ref<std::int64_t>(location).load(); }
};
} // namespace System::Threading
