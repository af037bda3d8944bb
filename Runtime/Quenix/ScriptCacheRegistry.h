#pragma once

#include <cstdint>

struct QuenixScriptCache;

// The scripting manager's registry of script caches, keyed by the complement of the class
// pointer. The registry holds one reference to each cache it lists. Locked: caches are built
// on the loading thread too.
QuenixScriptCache* FindScriptCache(std::uintptr_t key);
// Registers the cache unless its key is listed; takes a reference when it registers.
void AddScriptCache(QuenixScriptCache* cache);
// When only the registry's reference is left, drops the entry and that reference.
void ReleaseScriptCache(QuenixScriptCache* cache);
// Drops every entry (runtime shutdown); caches still held elsewhere stay alive.
void ClearScriptCacheRegistry();
std::size_t ScriptCacheRegistrySize();
