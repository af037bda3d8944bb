#pragma once

#include <cstdint>
#include <string_view>

// Shader property ids. Names of built-in parameters get the built-in id (the table index
// with 0x40000000 for a vector, 0x80000000 for a matrix, 0xC0000000 for a texture
// environment); every other name is registered once and gets the next ordinary id, from 0.
// -1 is no property. Any thread; registration takes a lock.
struct FastPropertyName
{
    std::int32_t index = -1;

    void Init(const char* name);
    // The name of the id, "<noninit>" for -1 and ids never handed out.
    const char* GetName() const;

    // Before the start-up pass the request is queued and answered by it, in order.
    static void InitByName(FastPropertyName& holder, const char* name);
    // The id of a registered name whose PropertyNameHash is the hash (the last in name order),
    // else -1.
    static void FindIdByHash(std::int32_t& id, std::uint32_t hash);
    // The name table's start-up and shutdown pass.
    static void StaticInitialize();
    static void StaticCleanup();
    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return IsBuiltinPropertyId(index); }

    static bool IsBuiltinPropertyId(std::int32_t id)
    {
        return id != -1 && (static_cast<std::uint32_t>(id) & 0xC0000000u) != 0;
    }

    friend bool operator==(FastPropertyName a, FastPropertyName b) { return a.index == b.index; }
};

// The id of a name (see above); null or empty names give -1.
std::int32_t PropertyIdForName(const char* name);
// The same for a name given by its characters (no terminator needed).
std::int32_t PropertyIdForName(std::string_view name);
std::int32_t PropertyNameToId(const char* name);
// The low 28 bits of the CRC-32 of the name.
std::uint32_t PropertyNameHash(const char* name);
