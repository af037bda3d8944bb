#pragma once

#include <cstring>
#include <map>
#include <set>
#include <utility>

// Byte-wise ordering of C strings, for the registries keyed by names.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct CStringPairLess
{
    bool operator()(const std::pair<const char*, const char*>& a,
                    const std::pair<const char*, const char*>& b) const
    {
        const int first = std::strcmp(a.first, b.first);
        return first != 0 ? first < 0 : std::strcmp(a.second, b.second) < 0;
    }
};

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
