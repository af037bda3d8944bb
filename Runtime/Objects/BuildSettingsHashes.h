#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

struct TypeRecord;

// A 128-bit hash, stored as 16 bytes and ordered by its two 64-bit halves.
struct Hash128
{
    std::uint8_t bytes[16] = {};

    std::uint64_t Low() const;
    std::uint64_t High() const;
    bool IsZero() const { return Low() == 0 && High() == 0; }
    bool operator==(const Hash128& other) const;
    bool operator<(const Hash128& other) const;

    static const char* TypeName() { return "Hash128"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};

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
