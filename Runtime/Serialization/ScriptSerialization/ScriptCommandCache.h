#pragma once

#include "Runtime/Serialization/ScriptSerialization/ScriptTransferKind.h"
#include "Runtime/Serialization/ScriptSerialization/SerializationCommand.h"

#include <atomic>
#include <cstdint>

// The command lists of one script class, one slot per cached transfer code, built once and
// then shared read-only by every thread.
struct ScriptCommandCache
{
    static constexpr std::uint32_t kSlotCapacity = 9;

    struct Slot
    {
        ScriptTransferKind code = 0;
        SerializationCommandList list;
    };

    std::uint32_t slotCount = 0;
    Slot slots[kSlotCapacity];

    // Stores the list under the code; false (and nothing stored) when every slot is taken.
    bool AddList(ScriptTransferKind code, SerializationCommandList&& list);
    const SerializationCommandList* Find(ScriptTransferKind code) const;
};

// Where a script's shared record keeps its cache: installed once by whichever thread first
// needs it, freed with the record.
class ScriptCommandCacheHolder
{
public:
    ScriptCommandCacheHolder() = default;
    ScriptCommandCacheHolder(const ScriptCommandCacheHolder&) = delete;
    ScriptCommandCacheHolder& operator=(const ScriptCommandCacheHolder&) = delete;
    ~ScriptCommandCacheHolder();

    // The installed cache, building and installing it first when there is none.
    const ScriptCommandCache& GetOrBuild(const ScriptingClass* scriptClass);
    const ScriptCommandCache* Installed() const { return m_Cache.load(std::memory_order_acquire); }

private:
    std::atomic<ScriptCommandCache*> m_Cache{nullptr};
};

// Builds the codes 1, 3, 6, 0x107 and 5 whose tables exist, then the extensions' codes; one
// depth warning at most for the whole cache.
ScriptCommandCache* BuildScriptCommandCache(const ScriptingClass* scriptClass);
// The cached list of the code, building the cache on first use; null for codes not cached.
const SerializationCommandList* GetScriptCommandList(ScriptCommandCacheHolder& record, const ScriptingClass* scriptClass,
                                                     ScriptTransferKind code);
