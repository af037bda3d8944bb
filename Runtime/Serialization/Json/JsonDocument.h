#pragma once

#include "Runtime/Serialization/Json/JsonTempAllocator.h"

#include <rapidjson/document.h>

// The document model of the JSON transfers: RapidJSON values whose storage, parse stack
// included, is allocated under TempAlloc.
using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, JsonTempAllocator>;
using JsonDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, JsonTempAllocator, JsonTempAllocator>;

// The parse stack of a reader starts at this size, so ordinary documents parse without
// growing it.
inline constexpr std::size_t kJsonParseStackCapacity = 1024;
