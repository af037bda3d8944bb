#include "Runtime/Core/Utilities/PluginInterfaceRegistry.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

#include <cstddef>
#include <map>
#include <new>

namespace
{
template <class T>
struct PermanentLabelAllocator
{
    using value_type = T;

    PermanentLabelAllocator() = default;
    template <class U>
    PermanentLabelAllocator(const PermanentLabelAllocator<U>&)
    {
    }

    T* allocate(std::size_t count)
    {
        if (void* memory = VELTA_MALLOC_ALIGNED(kMemPermanent, count * sizeof(T), alignof(T)))
            return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* memory, std::size_t) { VELTA_FREE(kMemPermanent, memory); }

    template <class U>
    bool operator==(const PermanentLabelAllocator<U>&) const
    {
        return true;
    }
};

using InterfaceMap = std::map<InterfaceGUID, void*, std::less<InterfaceGUID>,
                              PermanentLabelAllocator<std::pair<const InterfaceGUID, void*>>>;

InterfaceMap* g_InterfaceMap = nullptr;
PluginInterfaceRegistry g_Registry = {};

void* GetInterface(const InterfaceGUID& guid)
{
    if (g_InterfaceMap == nullptr)
        return nullptr;
    const auto found = g_InterfaceMap->find(guid);
    return found != g_InterfaceMap->end() ? found->second : nullptr;
}

void RegisterInterface(const InterfaceGUID& guid, void* table)
{
    if (g_InterfaceMap == nullptr)
        return;
    try
    {
        g_InterfaceMap->emplace(guid, table); // keeps an earlier table
    }
    catch (const std::bad_alloc&)
    {
        // The allocator has reported the failure; the table stays unregistered.
    }
}

void* GetInterfaceSplit(uint64_t high, uint64_t low)
{
    return GetInterface(InterfaceGUID{high, low});
}

void RegisterInterfaceSplit(uint64_t high, uint64_t low, void* table)
{
    RegisterInterface(InterfaceGUID{high, low}, table);
}

void InitializeRegistryPair(void*)
{
    InitializePluginInterfaceRegistry();
}

void CleanupRegistryPair(void*)
{
    CleanupPluginInterfaceRegistry();
}

const StaticInitCleanupRegistrar s_RegistryRegistrar(&InitializeRegistryPair, &CleanupRegistryPair,
                                                     -1);
} // namespace

PluginInterfaceRegistry* GetPluginInterfaceRegistry()
{
    return &g_Registry;
}

void InitializePluginInterfaceRegistry()
{
    if (g_InterfaceMap == nullptr)
    {
        if (void* memory =
                VELTA_MALLOC_ALIGNED(kMemPermanent, sizeof(InterfaceMap), alignof(InterfaceMap)))
            g_InterfaceMap = new (memory) InterfaceMap();
    }
    g_Registry.GetInterface = &GetInterface;
    g_Registry.RegisterInterface = &RegisterInterface;
    g_Registry.GetInterfaceSplit = &GetInterfaceSplit;
    g_Registry.RegisterInterfaceSplit = &RegisterInterfaceSplit;
}

void CleanupPluginInterfaceRegistry()
{
    if (g_InterfaceMap == nullptr)
        return;
    g_InterfaceMap->~InterfaceMap();
    VELTA_FREE(kMemPermanent, g_InterfaceMap);
    g_InterfaceMap = nullptr;
}
