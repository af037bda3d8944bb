#pragma once

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Serialization/MathSerializeTraits.h"

// A box as its centre and half size.
template <>
struct SerializeTraits<AABB> : MathValueSerializeTraits
{
    static const char* TypeName() { return "AABB"; }
    template <class TransferFunction>
    static void Transfer(AABB& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Center, "m_Center");
        transfer.Transfer(data.m_Extent, "m_Extent");
    }
};
