#pragma once

#include "Runtime/Serialization/Json/JsonTempAllocator.h"

#include <rapidjson/allocators.h>
#include <rapidjson/document.h>

// The document model of the JSON transfers: RapidJSON values kept in a memory pool whose chunks,
// like the parse stack, are allocated under TempAlloc. A document frees its pool all at once.
using JsonPoolAllocator = rapidjson::MemoryPoolAllocator<JsonTempAllocator>;
using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, JsonPoolAllocator>;
using JsonDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, JsonPoolAllocator, JsonTempAllocator>;

// The parse stack of a reader starts at this size, so ordinary documents parse without
// growing it.
inline constexpr std::size_t kJsonParseStackCapacity = 1024;
// The size of the pool's chunks.
inline constexpr std::size_t kJsonPoolChunkSize = 64 * 1024;
