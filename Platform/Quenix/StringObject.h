#pragma once

#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace Quenix
{
// The managed string object: the length at byte 16, the UTF-16 characters from byte 20,
// followed by a zero character. Made only by the runtime (String.cpp).
class StringObject final : public Object
{
public:
    static const ClassInfo& StaticClass();

    std::int32_t Length() const { return m_Length; }
    const char16_t* Chars() const
    {
        return reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(this) + kCharsOffset);
    }
    char16_t* MutableChars() { return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(this) + kCharsOffset); }
    static constexpr std::uint32_t kLengthOffset = 16;
    static constexpr std::uint32_t kCharsOffset = 20;

    String ToString() override;
    bool Equals(Object* other) override;
    std::int32_t GetHashCode() override;

    // A new string of that many characters, all zero (its text is written before it is shared).
    static StringObject* Allocate(std::int32_t length);

private:
    friend struct StringLiteralStorage;
    StringObject() = default;
    explicit StringObject(const ClassInfo* stringClass) : Object(stringClass) {}

    std::int32_t m_Length = 0; // the characters follow at byte 20
};

static_assert(sizeof(void*) == 8, "the managed layout assumes 64-bit pointers");
} // namespace Quenix
