#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <vector>

namespace
{
StaticObjectHolder<FieldRenameRegistry>& RegistryHolder()
{
    static StaticObjectHolder<FieldRenameRegistry> holder(kMemSerialization, 16, "Serialization",
                                                          "FieldRenameRegistry",
                                                          kStaticObjectCreateAtRuntimeInit);
    return holder;
}

[[maybe_unused]] const bool s_HolderRegistered = (RegistryHolder(), true);
} // namespace

void FieldRenameRegistry::Register(const char* typeName, const char* formerName,
                                   const char* currentName)
{
    m_Renames[{typeName, currentName}].insert(formerName);
}

const FieldRenameRegistry::FormerNames* FieldRenameRegistry::Find(const char* typeName,
                                                                  const char* currentName) const
{
    const auto found = m_Renames.find({typeName, currentName});
    return found != m_Renames.end() ? &found->second : nullptr;
}

FieldRenameRegistry* FieldRenameRegistryInstance()
{
    return RegistryHolder().Get();
}

void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName)
{
    if (FieldRenameRegistry* registry = RegistryHolder().EnsureCreated())
        registry->Register(typeName, formerName, currentName);
}

void RegisterRenamedFieldInDerivedClasses(const char* className, const char* formerName,
                                          const char* currentName)
{
    const TypeRecord* record = FindTypeByName(className);
    if (record == nullptr)
        return;
    std::vector<const TypeRecord*> derived;
    CollectDerivedTypes(*record, derived);
    for (const TypeRecord* type : derived)
        RegisterRenamedField(type->className, formerName, currentName);
}
