#include "Runtime/Objects/BuildSettingsHashes.h"

#include <functional>

bool RuntimeClassHashLess(const RuntimeClassHashEntry& a, const RuntimeClassHashEntry& b)
{
    if (a.type != b.type)
        return std::less<const TypeRecord*>()(a.type, b.type);
    return a.hash < b.hash;
}
