#pragma once

#include "Runtime/Core/Utilities/Hash128.h"

#include <cstdint>
#include <tuple>
#include <vector>

struct TypeRecord;

// A class reference in data: the persistent class id, -1 for none.
struct SerializedClassReference
{
    std::int32_t classId = -1;
};

// One hash per class compiled into the player.
struct RuntimeClassHashEntry
{
    const TypeRecord* type = nullptr;
    Hash128 hash;

    static const char* TypeName() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Script type hashes: key and value.
struct ScriptHashEntry
{
    Hash128 key;
    Hash128 value;

    static const char* TypeName() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(key, "first");
        transfer.Transfer(value, "second");
    }
};

// A sorted table that serializes as a map of pairs.
template <class Entry>
struct SortedHashTable
{
    using value_type = Entry;
    std::vector<Entry> entries;

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    Entry* data() { return entries.data(); }
    void resize(std::size_t count) { entries.resize(count); }
    Entry& operator[](std::size_t index) { return entries[index]; }
    typename std::vector<Entry>::iterator begin() { return entries.begin(); }
    typename std::vector<Entry>::iterator end() { return entries.end(); }
};

bool RuntimeClassHashLess(const RuntimeClassHashEntry& a, const RuntimeClassHashEntry& b);
