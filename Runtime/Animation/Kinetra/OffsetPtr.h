#pragma once

#include <cstdint>

namespace kinetra
{
// A relative pointer inside a blob: the signed byte distance from this field to its target,
// 0 for null. A blob copied or moved whole stays valid; a field copied alone would point
// elsewhere, so copying is not offered (assign the target again instead).
template <class T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;
    // Points at the other's target (what readers that reset elements to a new value need).
    OffsetPtr& operator=(OffsetPtr&& other)
    {
        Set(other.Get());
        return *this;
    }

    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<std::intptr_t>(this) + m_Offset);
    }
    void Set(const T* target)
    {
        m_Offset = target == nullptr ? 0
                                     : reinterpret_cast<std::intptr_t>(target) -
                                           reinterpret_cast<std::intptr_t>(this);
    }
    void Reset() { m_Offset = 0; }
    bool IsNull() const { return m_Offset == 0; }
    std::int64_t GetOffset() const { return m_Offset; }
    // For image writers, which compute the distance themselves.
    void SetOffset(std::int64_t offset) { m_Offset = offset; }

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](std::uint32_t index) const { return Get()[index]; }

private:
    std::int64_t m_Offset = 0;
};
} // namespace kinetra
