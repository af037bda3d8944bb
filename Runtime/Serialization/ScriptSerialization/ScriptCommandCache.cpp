#include "Runtime/Serialization/ScriptSerialization/ScriptCommandCache.h"

#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/SerializationCommandBuilder.h"

bool ScriptCommandCache::AddList(ScriptTransferKind code, SerializationCommandList&& list)
{
    if (slotCount >= kSlotCapacity)
        return false;
    slots[slotCount].code = code;
    slots[slotCount].list = std::move(list);
    ++slotCount;
    return true;
}

const SerializationCommandList* ScriptCommandCache::Find(ScriptTransferKind code) const
{
    for (std::uint32_t i = 0; i < slotCount; ++i)
        if (slots[i].code == code)
            return &slots[i].list;
    return nullptr;
}

ScriptCommandCacheHolder::~ScriptCommandCacheHolder()
{
    delete m_Cache.load(std::memory_order_acquire);
}

const ScriptCommandCache& ScriptCommandCacheHolder::GetOrBuild(const ScriptingClass* scriptClass)
{
    ScriptCommandCache* cache = m_Cache.load(std::memory_order_acquire);
    while (cache == nullptr)
    {
        ScriptCommandCache* built = BuildScriptCommandCache(scriptClass);
        ScriptCommandCache* expected = nullptr;
        if (m_Cache.compare_exchange_strong(expected, built, std::memory_order_seq_cst))
            cache = built;
        else
        {
            delete built;
            cache = expected;
        }
    }
    return *cache;
}

ScriptCommandCache* BuildScriptCommandCache(const ScriptingClass* scriptClass)
{
    auto* cache = new ScriptCommandCache();
    bool depthWarningReported = false;
    const ScriptTransferKind codes[] = {kScriptTransferStreamRead, kScriptTransferStreamWrite,
                                        kScriptTransferTypeTreeBuild, kScriptTransferRemapReferences,
                                        kScriptTransferSafeRead};
    for (ScriptTransferKind code : codes)
        BuildCommandListForKindCode(code, scriptClass, *cache, depthWarningReported);
    for (ScriptCommandCacheExtension extension : ScriptCommandCacheExtensions())
        extension(scriptClass, *cache, depthWarningReported);
    return cache;
}

const SerializationCommandList* GetScriptCommandList(ScriptCommandCacheHolder& record, const ScriptingClass* scriptClass,
                                                     ScriptTransferKind code)
{
    return record.GetOrBuild(scriptClass).Find(code);
}
