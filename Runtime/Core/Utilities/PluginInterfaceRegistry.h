#pragma once

#include <cstdint>

// Native plug-ins and some engine modules exchange services through interfaces (tables of
// plain function pointers) identified by 128-bit GUIDs. The registry maps GUIDs to tables; it
// is handed to plug-ins as a table of four functions.

struct InterfaceGUID
{
    uint64_t high;
    uint64_t low;

    friend bool operator<(const InterfaceGUID& a, const InterfaceGUID& b)
    {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    }
    friend bool operator==(const InterfaceGUID& a, const InterfaceGUID& b)
    {
        return a.high == b.high && a.low == b.low;
    }
};

// Both forms address the same map. Lookups of unknown GUIDs give null; registering a GUID that
// is already present keeps the first table.
struct PluginInterfaceRegistry
{
    void* (*GetInterface)(const InterfaceGUID& guid);
    void (*RegisterInterface)(const InterfaceGUID& guid, void* table);
    void* (*GetInterfaceSplit)(uint64_t high, uint64_t low);
    void (*RegisterInterfaceSplit)(uint64_t high, uint64_t low, void* table);
};

// The process-wide table; its entries are filled by InitializePluginInterfaceRegistry.
PluginInterfaceRegistry* GetPluginInterfaceRegistry();

// Start-up (order -1): creates the empty map (label Permanent) and fills the table.
void InitializePluginInterfaceRegistry();
// Shutdown: frees every node and the map. Later lookups give null and registrations are
// ignored.
void CleanupPluginInterfaceRegistry();
