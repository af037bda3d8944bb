#pragma once

#include <cstdint>

// A property name by its interned integer id; names compare by id.
struct PropertyName
{
    std::int32_t id = 0;

    constexpr PropertyName() = default;
    constexpr explicit PropertyName(std::int32_t inId) : id(inId) {}

    bool operator==(const PropertyName& other) const { return id == other.id; }
    bool operator!=(const PropertyName& other) const { return id != other.id; }
};
