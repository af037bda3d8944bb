#pragma once

#include "Runtime/Core/Utilities/PropertyName.h"
#include "Runtime/Serialization/MathSerializeTraits.h"

// A property name is stored as its interned id, under the type name "string".
template <>
struct SerializeTraits<PropertyName> : MathValueSerializeTraits
{
    static const char* TypeName() { return "string"; }
    template <class TransferFunction>
    static void Transfer(PropertyName& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.id, "id");
    }
};
