#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// The objects that script code may load by path, with the objects each of them depends on.
// Stored paths are lower-case; entries that share a path keep their stored order.
struct ResourceContainer
{
    using Entry = std::pair<basic_string, PPtr<Object>>;
    std::vector<Entry> entries;
};

// Stored as a "map" of "pair" elements; held as a sorted array because paths repeat.
template <>
struct SerializeTraits<ResourceContainer>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = true;

    static const char* TypeName() { return "map"; }

    template <class TransferFunction>
    static void Transfer(ResourceContainer& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.entries);
    }
};

struct ResourceManagerDependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* TypeName() { return "ResourceManager_Dependency"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

// How the dependency preload finds classes and loads objects: the engine's loader looks ids up
// in the instance-id map and loads them through the persistent manager.
class ResourceDependencyLoader
{
public:
    virtual ~ResourceDependencyLoader() = default;
    // The object's class without loading it; null when unknown.
    virtual const TypeRecord* ClassWithoutLoading(std::int32_t instanceId) const;
    // The object, loaded when needed; null when it cannot be loaded.
    virtual Object* Load(std::int32_t instanceId);
};

// The global game manager (slot 12) through which scripts load assets by path.
class ResourceManager : public GlobalGameManager
{
public:
    using Iterator = std::vector<ResourceContainer::Entry>::const_iterator;
    using Range = std::pair<Iterator, Iterator>;

    static TypeRecord s_TypeRecord;

    ResourceManager(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    bool SkipInUnusedAssetScan() const override { return true; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // The entries whose path equals the query with its ASCII letters lowered.
    Range FindPathRange(const char* path) const;
    Range GetContainerRange() const;
    // Loads the dependency closure of the object (not the object itself): every script record
    // first, then the rest.
    void PreloadDependencies(std::int32_t instanceId);
    void PreloadDependencies(std::int32_t instanceId, ResourceDependencyLoader& loader);

    const std::vector<ResourceManagerDependency>& GetDependentAssets() const
    {
        return m_DependentAssets;
    }

protected:
    ~ResourceManager() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    void ReadFields(TransferFunction& transfer);
    const ResourceManagerDependency* FindDependencyRecord(std::int32_t instanceId) const;
    void Visit(std::int32_t instanceId, bool scriptsOnly, std::set<std::int32_t>& visited,
               ResourceDependencyLoader& loader);

    ResourceContainer m_Container;
    std::vector<ResourceManagerDependency> m_DependentAssets;
};

// The manager in slot 12, or null when not loaded.
ResourceManager* GetResourceManager();

// Enters "ResourceManager" (persistent class id 147, base GlobalGameManager).
void RegisterResourceManagerClass();
