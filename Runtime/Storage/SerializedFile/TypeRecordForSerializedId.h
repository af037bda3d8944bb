#pragma once

#include <cstdint>

struct TypeRecord;

// The engine class of a persistent class id stored in a file: null for -1, the registered
// class, or the registry's placeholder record for an id that no class has.
const TypeRecord* TypeRecordForSerializedId(std::int32_t persistentClassId);
