#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Utilities/CallbackArray.h"

#include <map>

// The process-wide record through which every optional engine module announces itself: each
// module registers its start and shutdown routines here, and the player runs the arrays at
// fixed points of start-up and shutdown without naming the modules.
struct EngineCallbackSet
{
    // Every module's start routine, in registration order.
    CallbackArray<> initialize;
    // Every module registers a routine here as well; the player never invokes this array.
    CallbackArray<> preInitialize;
    // Every module's shutdown routine.
    CallbackArray<> cleanup;
    // Invoked once with the set itself when the modules have been registered.
    CallbackArray<EngineCallbackSet*> registration;
    bool modulesRegistered = false;

    // The instance, allocated (label Manager, alignment 16) with all arrays empty on first
    // call; freed at runtime cleanup.
    static EngineCallbackSet* Instance();

    // Once per set: registers the statically linked modules, runs the init functions that
    // they added, then invokes `registration` with the set. Null means the instance.
    static void EnsureModulesRegistered(EngineCallbackSet* set);
};

// An ordered table of texts that lives from runtime initialisation to runtime cleanup; null
// outside that span.
using EngineModuleTextTable = std::map<basic_string, basic_string>;
EngineModuleTextTable* GetEngineModuleTextTable();
