#pragma once

#include "Runtime/Serialization/TypeTree/CStringLess.h"

#include <map>
#include <set>
#include <utility>

// The former names of renamed fields, keyed by (type name, current field name), so that data
// stored under an old name is still read. The names are held by pointer: they must be static
// texts.
class FieldRenameRegistry
{
public:
    using FormerNames = std::set<const char*, CStringLess>;

    void Register(const char* typeName, const char* formerName, const char* currentName);
    // The former names of the field, or null when it was never renamed.
    const FormerNames* Find(const char* typeName, const char* currentName) const;

private:
    std::map<std::pair<const char*, const char*>, FormerNames, CStringPairLess> m_Renames;
};

// The process-wide registry, created at start-up (or by the first registration); null before
// and after shutdown.
FieldRenameRegistry* FieldRenameRegistryInstance();

void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName);
// Registers the rename under the class and under every class derived from it.
void RegisterRenamedFieldInDerivedClasses(const char* className, const char* formerName,
                                          const char* currentName);
