#pragma once

#include "Runtime/Core/Utilities/InitCleanup.h"

// The fixed table behind RegisterInitCleanupPair. The process has one (GetInitCleanupTable);
// tests build their own.
class InitCleanupTable
{
public:
    constexpr InitCleanupTable() = default;

    // Appends a pair with its done flag clear; a full table ends the process with status -1.
    void Register(InitCleanupFunction initFunction, InitCleanupFunction cleanupFunction, int order,
                  void* context);
    void RunInitFunctions();
    void RunCleanupFunctions();
    int GetCount() const { return m_Count; }

private:
    struct Entry
    {
        int order = 0;
        void* context = nullptr;
        InitCleanupFunction initFunction = nullptr;
        InitCleanupFunction cleanupFunction = nullptr;
        bool done = false;
    };

    Entry m_Entries[kMaxInitCleanupPairs] = {};
    int m_Count = 0;
};

InitCleanupTable& GetInitCleanupTable();
