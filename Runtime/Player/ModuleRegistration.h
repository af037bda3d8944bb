#pragma once

struct EngineCallbackSet;

// Registers every statically linked module's routines in the set, in the fixed module order:
// a do-nothing routine in `preInitialize`, its start in `initialize`, its shutdown in
// `cleanup`.
void RegisterStaticallyLinkedModules(EngineCallbackSet& set);

// Number of statically linked modules.
int GetStaticallyLinkedModuleCount();
