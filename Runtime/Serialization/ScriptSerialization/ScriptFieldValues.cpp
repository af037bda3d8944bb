#include "Runtime/Serialization/ScriptSerialization/ScriptFieldValues.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringObject.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptInstanceAccess.h"

#include <string>
#include <utility>

Quenix::Ref<Quenix::Object> ManagedStringFromUtf8(const basic_string& text)
{
    Quenix::String value = Quenix::String::FromUtf8(text.c_str(), static_cast<std::int32_t>(text.size()));
    return Quenix::Ref<Quenix::Object>(value.Get());
}

basic_string Utf8FromManagedString(const Quenix::Ref<Quenix::Object>& slot)
{
    if (!slot)
        return basic_string();
    const auto* string = static_cast<const Quenix::StringObject*>(slot.Get());
    const std::string utf8 = Quenix::ToUtf8(string->Chars(), string->Length());
    return basic_string(utf8.c_str(), utf8.size(), kMemString);
}

bool FitManagedArrayHolder(ManagedArrayHolder& holder, const ScriptingClass* elementClass, std::int32_t count)
{
    if (holder.array && holder.length == count)
        return true;
    ManagedArrayHolder fresh = NewManagedArrayHolder(elementClass, count);
    if (!fresh.array)
        return false;
    holder = std::move(fresh);
    return true;
}

Quenix::Ref<Quenix::Object>& ManagedArrayElementSlot(ManagedArrayHolder& holder, std::int32_t index)
{
    auto* array = static_cast<Quenix::ArrayObject*>(holder.array.Get());
    return ScriptReferenceSlot(array->ElementAddress(static_cast<std::uint32_t>(index)));
}

Quenix::Ref<Quenix::Object> ResolveManagedReference(const PersistentReference& stored, TransferFlags flags,
                                  const ScriptingClass* fieldClass)
{
    if (stored.fileId == 0 && stored.pathId == 0)
        return nullptr;
    Object* object = nullptr;
    if (ResolveReadReference(stored, flags, &object) == 0 || object == nullptr)
        return nullptr;
    ScriptingObject* wrapper = GetOrCreateManagedWrapper(object);
    if (wrapper == nullptr || !Quenix::IsSubclassOf(ScriptingClassOfObject(wrapper), fieldClass))
        return nullptr;
    return Quenix::Ref<Quenix::Object>(wrapper);
}

