#pragma once

#include <sparsehash/dense_hash_map>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

class Object;

// An object the loader has produced but not yet handed to the instance-id map. Load started
// 0 means queued: produced because a reference to it was read on the loading thread.
struct ThreadLoadedEntry
{
    std::int32_t instanceId = 0;
    Object* object = nullptr;
    std::uint8_t loadStarted = 0;
    std::uint8_t completed = 0;
};

// The loader's objects by instance id, in open addressing so that a batch of thousands of
// objects costs no allocation per object. Id 0 (no object) is never an entry. Entry pointers
// stay valid until the next insertion.
class ThreadLoadedTable
{
public:
    using Map = google::dense_hash_map<std::int32_t, ThreadLoadedEntry>;

    ThreadLoadedTable()
    {
        m_Entries.set_empty_key(0);
        m_Entries.set_deleted_key(std::numeric_limits<std::int32_t>::min());
    }

    ThreadLoadedEntry* Find(std::int32_t instanceId)
    {
        if (!IsKey(instanceId))
            return nullptr;
        const auto found = m_Entries.find(instanceId);
        return found != m_Entries.end() ? &found->second : nullptr;
    }
    ThreadLoadedEntry& Insert(const ThreadLoadedEntry& entry)
    {
        ThreadLoadedEntry& stored = m_Entries[entry.instanceId];
        stored = entry;
        return stored;
    }
    void Erase(std::int32_t instanceId)
    {
        if (IsKey(instanceId))
            m_Entries.erase(instanceId);
    }
    // Removes every entry the predicate accepts; erasing keeps the other iterators valid.
    template <class Predicate>
    void EraseIf(Predicate predicate)
    {
        for (auto i = m_Entries.begin(); i != m_Entries.end(); ++i)
            if (predicate(i->second))
                m_Entries.erase(i);
    }

    void Reserve(std::size_t count) { m_Entries.resize(m_Entries.size() + count); }
    std::size_t Size() const { return m_Entries.size(); }
    bool IsEmpty() const { return m_Entries.empty(); }
    void Clear() { m_Entries.clear(); }
    Map::iterator begin() { return m_Entries.begin(); }
    Map::iterator end() { return m_Entries.end(); }

private:
    static bool IsKey(std::int32_t instanceId)
    {
        return instanceId != 0 && instanceId != std::numeric_limits<std::int32_t>::min();
    }

    Map m_Entries;
};
