#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Serialization/SerializeTraits.h"

// How the engine's maths value types are transferred: their float members by name, in order.
// None of them holds references.
struct MathValueSerializeTraits
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
};

template <>
struct SerializeTraits<Vector2f> : MathValueSerializeTraits
{
    static const char* TypeName() { return "Vector2f"; }
    template <class TransferFunction>
    static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
    }
};

template <>
struct SerializeTraits<Vector3f> : MathValueSerializeTraits
{
    static const char* TypeName() { return "Vector3f"; }
    template <class TransferFunction>
    static void Transfer(Vector3f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

template <>
struct SerializeTraits<Vector4f> : MathValueSerializeTraits
{
    static const char* TypeName() { return "Vector4f"; }
    template <class TransferFunction>
    static void Transfer(Vector4f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template <>
struct SerializeTraits<Quaternionf> : MathValueSerializeTraits
{
    static const char* TypeName() { return "Quaternionf"; }
    template <class TransferFunction>
    static void Transfer(Quaternionf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template <>
struct SerializeTraits<ColorRGBA> : MathValueSerializeTraits
{
    static const char* TypeName() { return "ColorRGBA"; }
    template <class TransferFunction>
    static void Transfer(ColorRGBA& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.r, "r", 1);
        transfer.Transfer(data.g, "g", 1);
        transfer.Transfer(data.b, "b", 1);
        transfer.Transfer(data.a, "a", 1);
    }
};

// Sixteen members "e00" to "e33": member eRC is the element in row R, column C (element
// C x 4 + R of the column-major matrix), so the members go row by row.
template <>
struct SerializeTraits<Matrix4x4f> : MathValueSerializeTraits
{
    static const char* TypeName() { return "Matrix4x4f"; }
    template <class TransferFunction>
    static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                               "e12", "e13", "e20", "e21", "e22", "e23",
                                               "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.m_Data[column * 4 + row], kNames[row * 4 + column]);
    }
};
