#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstdint>

// Transfer pieces the shader module's stored records share. Include only from source files.

inline constexpr char kNoPropertyName[] = "<noninit>";

// After a field's transfer: whether a read found it (a guided read may not).
template <class TransferFunction>
bool FieldWasRead(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsSafeRead())
        return transfer.DidReadLastProperty();
    else
    {
        (void)transfer;
        return TransferFunction::IsReading();
    }
}

// The property id of a stored name; "<noninit>" is -1.
inline std::int32_t PropertyIdOfStoredName(const basic_string& name)
{
    return name.Equals(kNoPropertyName) ? -1 : PropertyIdForName(name.c_str());
}

// The name a property id is stored under; -1 is "<noninit>".
inline basic_string StoredNameOfPropertyId(std::int32_t id)
{
    if (id == -1)
        return basic_string(kNoPropertyName);
    FastPropertyName property;
    property.index = id;
    return basic_string(property.GetName());
}

// A shader property id stored as its name.
template <class TransferFunction>
void TransferPropertyName(TransferFunction& transfer, std::int32_t& id, const char* name)
{
    basic_string text;
    if constexpr (!TransferFunction::IsReading())
        text = StoredNameOfPropertyId(id);
    transfer.Transfer(text, name);
    if (FieldWasRead(transfer))
        id = PropertyIdOfStoredName(text);
}
