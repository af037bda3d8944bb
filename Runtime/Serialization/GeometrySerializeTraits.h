#pragma once

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/RectOffset.h"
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

// A rectangle: class version 2, its corner and size as four floats.
template <>
struct SerializeTraits<Rectf> : MathValueSerializeTraits
{
    static const char* TypeName() { return "Rectf"; }
    template <class TransferFunction>
    static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

// The four edge distances as ints.
template <>
struct SerializeTraits<RectOffset> : MathValueSerializeTraits
{
    static const char* TypeName() { return "RectOffset"; }
    template <class TransferFunction>
    static void Transfer(RectOffset& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.left, "m_Left");
        transfer.Transfer(data.right, "m_Right");
        transfer.Transfer(data.top, "m_Top");
        transfer.Transfer(data.bottom, "m_Bottom");
    }
};
