#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>
#include <vector>

// Run-time lookups of script methods by (class, name) — Invoke, StartCoroutine by name,
// SendMessage — answered from an open-addressing table instead of walking the class chain each
// time. Misses are cached too. Main thread only.
class LazyScriptMethodCache
{
public:
    struct Result
    {
        const ScriptingMethod* method = nullptr;
        std::uint8_t info = 0;
    };

    LazyScriptMethodCache();

    // The instance method of that name in the class or its bases (any parameter count).
    Result Find(const ScriptingClass* scriptClass, const char* name);
    void Clear();

    std::size_t BucketCount() const { return m_Buckets.size(); }
    std::size_t Size() const { return m_Live; }

    static std::uint32_t NameHash(const char* name);

private:
    struct Key
    {
        const ScriptingClass* scriptClass;
        std::uint32_t nameHash;
    };
    struct Bucket
    {
        Key key;
        Result value;
        std::uint8_t state; // 0 empty, 1 live, 2 deleted
    };

    static std::uint32_t BucketHash(const Key& key);
    std::size_t Probe(const Key& key, bool forInsert) const;
    void Insert(const Key& key, const Result& value);
    void Rehash(std::size_t bucketCount);

    std::vector<Bucket> m_Buckets;
    std::size_t m_Live = 0;
    std::size_t m_Deleted = 0;
    bool m_DeletedSinceCheck = false;
};

LazyScriptMethodCache& GetLazyScriptMethodCache();

// FindScriptMethodCached (class, name): the lazy cache's answer.
LazyScriptMethodCache::Result FindScriptMethodCached(const ScriptingClass* scriptClass, const char* name);
