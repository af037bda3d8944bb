#include "Runtime/Player/ResourceManager.h"

#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/PersistentManager.h"

#include <algorithm>
#include <cstring>

TypeRecord ResourceManager::s_TypeRecord;

namespace
{
bool PathLess(const ResourceContainer::Entry& a, const ResourceContainer::Entry& b)
{
    return a.first.Less(b.first);
}

bool IsScriptRecord(const TypeRecord* type)
{
    return type != nullptr && std::strcmp(type->className, "QuenixScript") == 0;
}

ResourceDependencyLoader& EngineLoader()
{
    static ResourceDependencyLoader loader;
    return loader;
}
} // namespace

const TypeRecord* ResourceDependencyLoader::ClassWithoutLoading(std::int32_t instanceId) const
{
    const InstanceIdMap* map = GetInstanceIdMap();
    const Object* object = map != nullptr ? map->Find(instanceId) : nullptr;
    if (object != nullptr)
        return object->GetTypeRecord();
    // Not loaded: the class that its file records for it.
    PersistentManager* persistentManager = PersistentManagerInstance();
    return persistentManager != nullptr ? persistentManager->TypeRecordForInstanceId(instanceId)
                                        : nullptr;
}

Object* ResourceDependencyLoader::Load(std::int32_t instanceId)
{
    return InstanceIdToObject(instanceId);
}

ResourceManager::ResourceManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

Object* ResourceManager::Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<ResourceManager>(label, mode);
}

ResourceManager::Range ResourceManager::FindPathRange(const char* path) const
{
    basic_string key(path != nullptr ? path : "");
    for (std::size_t i = 0; i < key.size(); ++i)
    {
        char& c = key.MutableData()[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    const ResourceContainer::Entry probe(key, PPtr<Object>());
    return std::equal_range(m_Container.entries.begin(), m_Container.entries.end(), probe,
                            &PathLess);
}

ResourceManager::Range ResourceManager::GetContainerRange() const
{
    return Range(m_Container.entries.begin(), m_Container.entries.end());
}

const ResourceManagerDependency*
ResourceManager::FindDependencyRecord(std::int32_t instanceId) const
{
    const auto found =
        std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceId,
                         [](const ResourceManagerDependency& record, std::int32_t id)
                         { return record.m_Object.GetInstanceID() < id; });
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceId)
        return nullptr;
    return &*found;
}

void ResourceManager::PreloadDependencies(std::int32_t instanceId)
{
    PreloadDependencies(instanceId, EngineLoader());
}

void ResourceManager::PreloadDependencies(std::int32_t instanceId, ResourceDependencyLoader& loader)
{
    for (bool scriptsOnly : {true, false})
    {
        std::set<std::int32_t> visited;
        Visit(instanceId, scriptsOnly, visited, loader);
    }
}

void ResourceManager::Visit(std::int32_t instanceId, bool scriptsOnly,
                            std::set<std::int32_t>& visited, ResourceDependencyLoader& loader)
{
    if (visited.count(instanceId) != 0)
        return;
    const ResourceManagerDependency* record = FindDependencyRecord(instanceId);
    if (record == nullptr)
        return;
    visited.insert(instanceId);
    for (const PPtr<Object>& dependency : record->m_Dependencies)
    {
        const std::int32_t id = dependency.GetInstanceID();
        if (!scriptsOnly || IsScriptRecord(loader.ClassWithoutLoading(id)))
            loader.Load(id);
        Visit(id, scriptsOnly, visited, loader);
    }
}

template <class TransferFunction>
void ResourceManager::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
}

template <class TransferFunction>
void ResourceManager::ReadFields(TransferFunction& transfer)
{
    m_Container.entries.clear();
    TransferFields(transfer);
    // Equal paths keep their stored order.
    std::stable_sort(m_Container.entries.begin(), m_Container.entries.end(), &PathLess);
    std::sort(m_DependentAssets.begin(), m_DependentAssets.end(),
              [](const ResourceManagerDependency& a, const ResourceManagerDependency& b)
              { return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID(); });
}

void ResourceManager::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void ResourceManager::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    ReadFields(transfer);
}

void ResourceManager::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferRemapReferences(transfer);
    TransferFields(transfer);
}

void ResourceManager::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}

void ResourceManager::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    GlobalGameManager::TransferReadSwapped(transfer);
    ReadFields(transfer);
}

void ResourceManager::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    GlobalGameManager::TransferSafeRead(transfer);
    ReadFields(transfer);
}

ResourceManager* GetResourceManager()
{
    return static_cast<ResourceManager*>(ManagerFromSlot(kResourceManagerSlot));
}
