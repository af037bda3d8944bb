#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// The parameter hashes of the name strings script code passed last on this thread, by string
// object: a script that sets the same few parameters every frame hands the same string objects
// in again, and their hashes come back without reading the text. Each remembered string is held
// by a counted reference (given back when the thread ends), so its address cannot come back as
// another string while it is here, and strings never change, so the hash stays right. Eight
// names are kept, the oldest replaced.
namespace ScriptNameHashCache
{
inline constexpr unsigned kRememberedNames = 8;

struct Entries
{
    const ScriptingObject* names[kRememberedNames];
    std::int32_t hashes[kRememberedNames];
    unsigned oldest;
};
extern constinit thread_local Entries t_Entries;

// The hash remembered for the string, or false when it is not remembered.
inline bool Find(const ScriptingObject* name, std::int32_t& hash)
{
    if (name == nullptr)
        return false;
    const Entries& entries = t_Entries;
    for (unsigned i = 0; i < kRememberedNames; ++i)
        if (entries.names[i] == name)
        {
            hash = entries.hashes[i];
            return true;
        }
    return false;
}

// Remembers the hash of a non-null string, in place of the oldest entry.
void Remember(ScriptingObject* name, std::int32_t hash);
} // namespace ScriptNameHashCache
