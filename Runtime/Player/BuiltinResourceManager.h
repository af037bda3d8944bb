#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>
#include <vector>

class Object;
struct TypeRecord;

// One object of the built-in resource file: its name (a static text), the class it was
// registered under (null when that class is not part of this build), its identifier in the
// file and the instance id the persistent manager gave that location.
struct BuiltinResourceEntry
{
    const char* name = "";
    const TypeRecord* type = nullptr;
    std::int64_t localFileId = 0;
    std::int32_t instanceId = 0;
};

// Knows which objects the built-in resource file holds, under which (class, name), and hands
// them out; the objects themselves load on demand. Main thread only.
class BuiltinResourceManager
{
public:
    // By name (bytes compared unsigned), then by the class's persistent id; an entry without
    // a class first.
    static bool EntryLess(const BuiltinResourceEntry& a, const BuiltinResourceEntry& b);

    // Binds every row of the built-in table to its instance id and sorts the table.
    void InitializeResources();
    // 0 when no entry has exactly that class and name.
    std::int32_t FindInstanceId(const TypeRecord& type, const char* name) const;
    // The object, or null (logged) when it cannot be found or is of another class. Before
    // initialization every name but "Soft.psd" gives null without a message.
    Object* Find(const TypeRecord& type, const char* name) const;
    // Deletes the loaded built-in objects and empties the table.
    void UnloadAllResources();

    const basic_string& GetResourcePath() const { return m_ResourcePath; }
    bool IsRegistered() const { return m_Registered; }
    const std::vector<BuiltinResourceEntry>& GetEntries() const { return m_Entries; }

private:
    basic_string m_ResourcePath;
    bool m_Registered = false;
    std::vector<BuiltinResourceEntry> m_Entries;
};

// The process's instance, made and destroyed by the engine's start-up and cleanup functions;
// null outside that span.
BuiltinResourceManager* GetBuiltinResourceManager();
void InitializeBuiltinResources();
