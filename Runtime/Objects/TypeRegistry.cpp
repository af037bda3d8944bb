#include "Runtime/Objects/TypeRegistry.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/StringComparison.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace
{
// The runtime type index has 11 bits in an object's packed word.
constexpr std::uint32_t kMaxRuntimeTypes = 2048;

const TypeRecord* g_RuntimeTypes[kMaxRuntimeTypes];
std::uint32_t g_RuntimeTypeCount = 0;

TypeRegistry* g_TypeRegistry = nullptr;
std::atomic<std::uint32_t> g_NameTableGeneration{1};

void AdvanceNameTableGeneration()
{
    g_NameTableGeneration.fetch_add(1, std::memory_order_relaxed);
}

struct TypeTreeNode
{
    TypeRecord* record;
    int firstChild;
    int nextSibling;
};

class RuntimeIndexBuilder
{
public:
    int Insert(TypeRecord* record)
    {
        for (std::size_t i = 0; i < m_Nodes.size(); ++i)
            if (m_Nodes[i].record == record)
                return static_cast<int>(i);
        int parent = -1;
        if (record->base != nullptr)
            parent = Insert(const_cast<TypeRecord*>(record->base));
        const int node = static_cast<int>(m_Nodes.size());
        m_Nodes.push_back(TypeTreeNode{record, -1, -1});
        if (parent >= 0)
            LinkChildSortedByName(parent, node);
        return node;
    }

    // Numbers the trees depth first, roots in node order; returns the count of indexed records.
    std::uint32_t Number()
    {
        std::uint32_t next = 0;
        for (TypeTreeNode& node : m_Nodes)
            node.record->runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
        for (std::size_t i = 0; i < m_Nodes.size(); ++i)
            if (m_Nodes[i].record->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
                NumberSubtree(static_cast<int>(i), next);
        return next;
    }

    template <class Visitor>
    void ForEachRecord(Visitor&& visit) const
    {
        for (const TypeTreeNode& node : m_Nodes)
            visit(node.record);
    }

private:
    void LinkChildSortedByName(int parent, int node)
    {
        const char* name = m_Nodes[node].record->className;
        int* link = &m_Nodes[parent].firstChild;
        while (*link >= 0 && std::strcmp(m_Nodes[*link].record->className, name) <= 0)
            link = &m_Nodes[*link].nextSibling;
        m_Nodes[node].nextSibling = *link;
        *link = node;
    }

    std::uint32_t NumberSubtree(int node, std::uint32_t& next)
    {
        TypeRecord* record = m_Nodes[node].record;
        record->runtimeTypeIndex = next++;
        std::uint32_t count = 1;
        for (int child = m_Nodes[node].firstChild; child >= 0; child = m_Nodes[child].nextSibling)
            count += NumberSubtree(child, next);
        record->descendantCount = count;
        return count;
    }

    std::vector<TypeTreeNode> m_Nodes;
};

} // namespace

TypeRegistry::TypeRegistry() = default;

TypeRegistry::~TypeRegistry()
{
    for (auto& entry : m_Placeholders)
    {
        entry.second->~TypeRecord();
        LabelFree(entry.second, kMemBaseObject);
    }
}

void TypeRegistry::Register(const ClassRegistrationDescriptor& descriptor)
{
    const TypeRecord& fields = descriptor.fields;
    // A descriptor without its static record has nowhere to put the class.
    if (descriptor.record == nullptr)
        return;
    const auto existing = m_ById.find(fields.persistentTypeId);
    if (existing != m_ById.end())
    {
        const basic_string message = FormatString(
            "ClassID %d (%s) conflicts with that of another class (%s). Please resolve the "
            "conflict.",
            fields.persistentTypeId, fields.className, existing->second->className);
        EmitLogEntry(message.c_str(), 0, "", __LINE__, 0x8011, 0, 0, nullptr);
    }

    TypeRecord* record = descriptor.record;
    *record = fields;
    record->runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
    record->descendantCount = 0;
    m_ById[fields.persistentTypeId] = record;
    if (static_cast<std::uint32_t>(fields.persistentTypeId) >
        static_cast<std::uint32_t>(m_LargestPersistentTypeId))
        m_LargestPersistentTypeId = fields.persistentTypeId;

    if (descriptor.initializeClass != nullptr || descriptor.postInitializeClass != nullptr ||
        descriptor.cleanupClass != nullptr)
        m_Hooks[fields.persistentTypeId] = ClassHooks{
            descriptor.initializeClass, descriptor.postInitializeClass, descriptor.cleanupClass};

    if (!fields.isEditorOnly)
        m_ByName[fields.className] = record;
    AdvanceNameTableGeneration();
}

void TypeRegistry::RegisterMessageParameterType(std::int32_t persistentTypeId, TypeRecord& record,
                                                const char* name, const char* classNamespace)
{
    ClassRegistrationDescriptor descriptor;
    descriptor.fields.className = name;
    descriptor.fields.classNamespace = classNamespace;
    descriptor.fields.persistentTypeId = persistentTypeId;
    descriptor.record = &record;
    Register(descriptor);
}

const TypeRecord* TypeRegistry::FindTypeByPersistentId(std::int32_t persistentTypeId) const
{
    const auto found = m_ById.find(persistentTypeId);
    return found != m_ById.end() ? found->second : nullptr;
}

const TypeRecord* TypeRegistry::FindTypeByName(const char* name, int mode) const
{
    if (name == nullptr)
        return nullptr;
    if (mode == kFindTypeCaseInsensitive)
    {
        for (const auto& entry : m_ByName)
            if (CompareCaseInsensitive(entry.first.c_str(), name) == 0)
                return entry.second;
        return nullptr;
    }
    const auto found = m_ByName.find(name);
    return found != m_ByName.end() ? found->second : nullptr;
}

const TypeRecord* TypeRegistry::FindOrCreateUnregisteredType(std::int32_t persistentTypeId)
{
    {
        std::shared_lock<std::shared_mutex> read(m_PlaceholderLock);
        const auto found = m_Placeholders.find(persistentTypeId);
        if (found != m_Placeholders.end())
            return found->second;
    }
    void* memory = LabelAllocate(sizeof(TypeRecord), alignof(TypeRecord), kMemBaseObject,
                                 kAllocateOptionNone, __FILE__, __LINE__);
    TypeRecord* created = new (memory) TypeRecord();
    created->persistentTypeId = persistentTypeId;

    std::unique_lock<std::shared_mutex> write(m_PlaceholderLock);
    const auto inserted = m_Placeholders.emplace(persistentTypeId, created);
    if (!inserted.second)
    {
        // Another thread created it meanwhile: its record wins.
        created->~TypeRecord();
        LabelFree(created, kMemBaseObject);
    }
    return inserted.first->second;
}

void TypeRegistry::CollectDerivedTypes(const TypeRecord& record,
                                       std::vector<const TypeRecord*>& out, int mode) const
{
    if (record.runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return;
    const std::uint32_t end = record.runtimeTypeIndex + record.descendantCount;
    for (std::uint32_t index = record.runtimeTypeIndex; index < end && index < g_RuntimeTypeCount;
         ++index)
    {
        const TypeRecord* derived = g_RuntimeTypes[index];
        if (mode == kCollectConcreteDerivedTypes && derived->isAbstract)
            continue;
        out.push_back(derived);
    }
}

void TypeRegistry::AssignRuntimeTypeIndices()
{
    RuntimeIndexBuilder builder;
    if (TypeRecord* objectRecord = const_cast<TypeRecord*>(FindTypeByPersistentId(0)))
        builder.Insert(objectRecord);
    // Walk in class-id order so that the roots after Object are numbered the same every run.
    std::map<std::int32_t, TypeRecord*> byId(m_ById.begin(), m_ById.end());
    for (const auto& entry : byId)
        if (!entry.second->isEditorOnly)
            builder.Insert(entry.second);
    for (const auto& entry : byId)
        if (entry.second->isEditorOnly)
        {
            entry.second->runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
            entry.second->descendantCount = 0;
        }

    std::uint32_t count = builder.Number();
    if (count > kMaxRuntimeTypes)
    {
        ErrorString("Too many engine classes for the runtime type table.");
        count = kMaxRuntimeTypes;
    }
    // Every numbered record goes into the table, also a base that was never registered, so
    // that no index is left pointing at an entry of an earlier numbering.
    g_RuntimeTypeCount = 0;
    builder.ForEachRecord(
        [count](TypeRecord* record)
        {
            if (record->runtimeTypeIndex < count)
                g_RuntimeTypes[record->runtimeTypeIndex] = record;
        });
    g_RuntimeTypeCount = count;
}

void TypeRegistry::InitializeAllClasses() const
{
    for (const auto& entry : m_Hooks)
        if (entry.second.initializeClass != nullptr)
            entry.second.initializeClass();
}

void TypeRegistry::PostInitializeAllClasses() const
{
    for (const auto& entry : m_Hooks)
        if (entry.second.postInitializeClass != nullptr)
            entry.second.postInitializeClass();
}

void TypeRegistry::CleanupAllClasses() const
{
    for (const auto& entry : m_Hooks)
        if (entry.second.cleanupClass != nullptr)
            entry.second.cleanupClass();
}

std::uint32_t TypeRegistry::RuntimeTypeCount() const
{
    return g_RuntimeTypeCount;
}

const TypeRecord* TypeRegistry::RuntimeTypeAt(std::uint32_t runtimeIndex) const
{
    return RuntimeTypeRecordAt(runtimeIndex);
}

TypeRegistry* GetTypeRegistry()
{
    return g_TypeRegistry;
}

void CreateTypeRegistry()
{
    if (g_TypeRegistry != nullptr)
        return;
    void* memory = LabelAllocate(sizeof(TypeRegistry), alignof(TypeRegistry), kMemBaseObject,
                                 kAllocateOptionNone, __FILE__, __LINE__);
    g_TypeRegistry = new (memory) TypeRegistry();
    AdvanceNameTableGeneration();
}

void DestroyTypeRegistry()
{
    if (g_TypeRegistry == nullptr)
        return;
    g_TypeRegistry->~TypeRegistry();
    LabelFree(g_TypeRegistry, kMemBaseObject);
    g_TypeRegistry = nullptr;
    g_RuntimeTypeCount = 0;
    AdvanceNameTableGeneration();
}

std::uint32_t TypeNameTableGeneration()
{
    return g_NameTableGeneration.load(std::memory_order_relaxed);
}

const TypeRecord* RuntimeTypeRecordAt(std::uint32_t runtimeIndex)
{
    return runtimeIndex < g_RuntimeTypeCount ? g_RuntimeTypes[runtimeIndex] : nullptr;
}

std::uint32_t RuntimeTypeRecordCount()
{
    return g_RuntimeTypeCount;
}

const TypeRecord* FindTypeByPersistentId(std::int32_t persistentTypeId)
{
    return g_TypeRegistry != nullptr ? g_TypeRegistry->FindTypeByPersistentId(persistentTypeId)
                                     : nullptr;
}

const TypeRecord* FindTypeByName(const char* name, int mode)
{
    return g_TypeRegistry != nullptr ? g_TypeRegistry->FindTypeByName(name, mode) : nullptr;
}

const TypeRecord* FindOrCreateUnregisteredType(std::int32_t persistentTypeId)
{
    return g_TypeRegistry != nullptr
               ? g_TypeRegistry->FindOrCreateUnregisteredType(persistentTypeId)
               : nullptr;
}

void CollectDerivedTypes(const TypeRecord& record, std::vector<const TypeRecord*>& out, int mode)
{
    if (g_TypeRegistry != nullptr)
        g_TypeRegistry->CollectDerivedTypes(record, out, mode);
}

void RegisterMessageParameterType(std::int32_t persistentTypeId, TypeRecord& record,
                                  const char* name, const char* classNamespace)
{
    if (g_TypeRegistry != nullptr)
        g_TypeRegistry->RegisterMessageParameterType(persistentTypeId, record, name,
                                                     classNamespace);
}
