#pragma once

#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/TypeRecord.h"

#include <cstdint>
#include <map>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

enum FindTypeByNameMode
{
    kFindTypeExactName = 0,
    kFindTypeCaseInsensitive = 1,
};

enum CollectDerivedTypesMode
{
    kCollectAllDerivedTypes = 0,
    kCollectConcreteDerivedTypes = 1,
};

// The process-wide table of engine classes. Classes register once at start-up; the registry
// then numbers them depth first so that every class's descendants occupy one block of runtime
// indices. After start-up everything but the placeholder records is read-only.
class TypeRegistry
{
public:
    TypeRegistry();
    ~TypeRegistry();

    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    void Register(const ClassRegistrationDescriptor& descriptor);
    void RegisterMessageParameterType(std::int32_t persistentTypeId, TypeRecord& record,
                                      const char* name, const char* classNamespace);

    const TypeRecord* FindTypeByPersistentId(std::int32_t persistentTypeId) const;
    const TypeRecord* FindTypeByName(const char* name, int mode) const;
    // The record that stands for a class id met in data but not registered; the same record
    // for every request of that id.
    const TypeRecord* FindOrCreateUnregisteredType(std::int32_t persistentTypeId);
    // The records of [index, index + descendants), the class itself first.
    void CollectDerivedTypes(const TypeRecord& record, std::vector<const TypeRecord*>& out,
                             int mode) const;

    void AssignRuntimeTypeIndices();
    void InitializeAllClasses() const;
    void PostInitializeAllClasses() const;
    void CleanupAllClasses() const;

    std::int32_t LargestPersistentTypeId() const { return m_LargestPersistentTypeId; }
    std::uint32_t RuntimeTypeCount() const;
    // The record at a runtime index, null past the end.
    const TypeRecord* RuntimeTypeAt(std::uint32_t runtimeIndex) const;

private:
    struct ClassHooks
    {
        ClassHookFunction initializeClass;
        ClassHookFunction postInitializeClass;
        ClassHookFunction cleanupClass;
    };

    std::int32_t m_LargestPersistentTypeId = -1;
    std::map<std::int32_t, ClassHooks> m_Hooks;
    std::unordered_map<std::string, TypeRecord*> m_ByName;
    std::unordered_map<std::int32_t, TypeRecord*> m_ById;
    std::unordered_map<std::int32_t, TypeRecord*> m_Placeholders;
    mutable std::shared_mutex m_PlaceholderLock;
};

// The registry, null before the object model's init function and after its cleanup.
TypeRegistry* GetTypeRegistry();
void CreateTypeRegistry();
void DestroyTypeRegistry();

// The runtime type table: the record of every runtime index, indexed by it.
const TypeRecord* RuntimeTypeRecordAt(std::uint32_t runtimeIndex);
std::uint32_t RuntimeTypeRecordCount();

// Changes whenever a name lookup may answer differently (a class registered, the registry
// created or destroyed), so that callers may keep the answer of a lookup until it changes.
std::uint32_t TypeNameTableGeneration();

// Shorthands over the registry.
const TypeRecord* FindTypeByPersistentId(std::int32_t persistentTypeId);
const TypeRecord* FindTypeByName(const char* name, int mode = kFindTypeExactName);
const TypeRecord* FindOrCreateUnregisteredType(std::int32_t persistentTypeId);
void CollectDerivedTypes(const TypeRecord& record, std::vector<const TypeRecord*>& out,
                         int mode = kCollectAllDerivedTypes);
void RegisterMessageParameterType(std::int32_t persistentTypeId, TypeRecord& record,
                                  const char* name, const char* classNamespace);
