#include "Runtime/Player/EngineCallbackSet.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"
#include "Runtime/Player/ModuleRegistration.h"

namespace
{
StaticObjectHolder<EngineCallbackSet>& EngineCallbackSetHolder()
{
    // Built on first use so that Instance() works from any static initializer; the holder
    // creates the set at runtime initialisation if nobody asked for it before.
    static StaticObjectHolder<EngineCallbackSet> holder(
        kMemManager, 16, "Player", "EngineCallbackSet", kStaticObjectCreateAtRuntimeInit);
    return holder;
}

// Registers the holder's pair while the static initializers run.
[[maybe_unused]] const bool s_HolderRegistered = (EngineCallbackSetHolder(), true);

// The player's ordered table of texts beside the callback set: made empty at runtime
// initialisation and freed, with every entry and its text, at runtime cleanup. Its users are
// modules outside the player core.
StaticObjectHolder<EngineModuleTextTable> s_ModuleTextTable(kMemManager, 16, "Player",
                                                             "ModuleTextTable",
                                                             kStaticObjectCreateAtRuntimeInit);

// Serves when the set's memory cannot be allocated, so that callers always get a valid set.
constinit EngineCallbackSet g_FallbackSet;
} // namespace

EngineModuleTextTable* GetEngineModuleTextTable()
{
    return s_ModuleTextTable.Get();
}

EngineCallbackSet* EngineCallbackSet::Instance()
{
    EngineCallbackSet* set = EngineCallbackSetHolder().EnsureCreated();
    return set != nullptr ? set : &g_FallbackSet;
}

void EngineCallbackSet::EnsureModulesRegistered(EngineCallbackSet* set)
{
    if (set == nullptr)
        set = Instance();
    if (set->modulesRegistered)
        return;
    // Marked first: an init function or registration hook that asks again must not register
    // every module a second time.
    set->modulesRegistered = true;
    RegisterStaticallyLinkedModules(*set);
    RunInitFunctions();
    set->registration.Invoke(set);
}
