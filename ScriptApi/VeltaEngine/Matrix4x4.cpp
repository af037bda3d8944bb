#include "ScriptApi/VeltaEngine/Matrix4x4.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/Throw.h"
#include "Runtime/Core/Math/Simd/Float4.h"

#include "ScriptApi/VeltaEngine/FloatBits.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

#include <cstddef>
#include <cstdint>

namespace VeltaEngine
{
namespace
{
[[noreturn]] void RaiseBadElementIndex()
{
    using namespace Quenix::Literals;
    Quenix::Throw<System::IndexOutOfRangeException>(
        "Invalid Matrix4x4 element index: use 0 to 15"_qs);
}

// Element r + 4c is the float field "eRC".
Quenix::FieldInfo ElementField(std::uint32_t index)
{
    static const char* const names[16] = {"e00", "e10", "e20", "e30", "e01", "e11", "e21", "e31",
                                          "e02", "e12", "e22", "e32", "e03", "e13", "e23", "e33"};
    Quenix::FieldInfo field;
    field.name = names[index];
    field.type = &Quenix::ClassGetterOf<float>;
    field.offset = std::uint32_t(offsetof(Matrix4x4, elements)) + 4 * index;
    field.flags = Quenix::kFieldPublic;
    return field;
}
} // namespace

float Matrix4x4::GetElement(int index) const
{
    if (unsigned(index) >= 16u)
        RaiseBadElementIndex();
    return elements[index];
}

void Matrix4x4::SetElement(int index, float value)
{
    if (unsigned(index) >= 16u)
        RaiseBadElementIndex();
    elements[index] = value;
}

Vector4 Matrix4x4::GetColumnVector(int column) const
{
    const int first = column * 4;
    return Vector4(GetElement(first), GetElement(first + 1), GetElement(first + 2),
                   GetElement(first + 3));
}

void Matrix4x4::SetRowVector(int row, const Vector4& v)
{
    SetElement(row, v.x);
    SetElement(row + 4, v.y);
    SetElement(row + 8, v.z);
    SetElement(row + 12, v.w);
}

Matrix4x4 Matrix4x4::Multiply(const Matrix4x4& a, const Matrix4x4& b)
{
    // Column c of the product is ((a.col0 b(0,c) + a.col1 b(1,c)) + a.col2 b(2,c)) +
    // a.col3 b(3,c), four rows at a time with separate multiplies and adds: the same bits as
    // the formula element by element.
    using namespace simd;
    const float4 c0 = Load4(a.elements), c1 = Load4(a.elements + 4);
    const float4 c2 = Load4(a.elements + 8), c3 = Load4(a.elements + 12);
    Matrix4x4 product{Unfilled()};
    for (int column = 0; column < 16; column += 4)
    {
        const float4 r = Load4(b.elements + column);
        const float4 sum =
            Add(Add(Add(Mul(c0, Splat<0>(r)), Mul(c1, Splat<1>(r))), Mul(c2, Splat<2>(r))),
                Mul(c3, Splat<3>(r)));
        Store4(product.elements + column, sum);
    }
    return product;
}

Matrix4x4 Matrix4x4::InverseOf(Matrix4x4 m)
{
    return InternalCall<"VeltaEngine.Matrix4x4::INTERNAL_CALL_Inverse(VeltaEngine.Matrix4x4&,"
                        "VeltaEngine.Matrix4x4&)",
                        void(Matrix4x4*, Matrix4x4*)>::InvokeReturningValue(&m);
}

Matrix4x4 Matrix4x4::FromTranslationRotationScale(Vector3 position, Quaternion rotation,
                                                  Vector3 scale)
{
    return InternalCall<"VeltaEngine.Matrix4x4::INTERNAL_CALL_TRS(VeltaEngine.Vector3&,VeltaEngine."
                        "Quaternion&,VeltaEngine.Vector3&,VeltaEngine.Matrix4x4&)",
                        void(Vector3*, Quaternion*, Vector3*,
                             Matrix4x4*)>::InvokeReturningValue(&position, &rotation, &scale);
}

bool Matrix4x4::EqualsObject(const Quenix::Ref<Quenix::Object>& other) const
{
    if (other.Get() == nullptr || other.Get()->GetClass() != &StaticClass())
        return false;
    const Matrix4x4& m = Quenix::Unbox<Matrix4x4>(other);
    for (int column = 0; column < 4; ++column)
    {
        const Vector4 a = GetColumnVector(column);
        const Vector4 b = m.GetColumnVector(column);
        if (!(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w))
            return false;
    }
    return true;
}

int Matrix4x4::HashCode() const
{
    const int h0 = GetColumnVector(0).HashCode();
    const int h1 = GetColumnVector(1).HashCode();
    const int h2 = GetColumnVector(2).HashCode();
    const int h3 = GetColumnVector(3).HashCode();
    return h0 ^ ShiftLeft(h1, 2) ^ (h2 >> 2) ^ (h3 >> 1);
}

Quenix::String Matrix4x4::ToText() const
{
    using namespace Quenix::Literals;
    const float* m = elements;
    return Quenix::String::Format("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n"
                                  "{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
                                  "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n"
                                  "{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n"_qs,
                                  m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13], m[2], m[6],
                                  m[10], m[14], m[3], m[7], m[11], m[15]);
}

const Quenix::ClassInfo& Matrix4x4::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        ElementField(0),  ElementField(1),  ElementField(2),  ElementField(3),
        ElementField(4),  ElementField(5),  ElementField(6),  ElementField(7),
        ElementField(8),  ElementField(9),  ElementField(10), ElementField(11),
        ElementField(12), ElementField(13), ElementField(14), ElementField(15),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Matrix4x4::GetElement>("GetElement"),
        DescribeMethod<&Matrix4x4::SetElement>("SetElement"),
        DescribeMethod<&Matrix4x4::GetElementAt>("GetElementAt"),
        DescribeMethod<&Matrix4x4::SetElementAt>("SetElementAt"),
        DescribeMethod<&Matrix4x4::GetColumnVector>("GetColumnVector"),
        DescribeMethod<&Matrix4x4::SetRowVector>("SetRowVector"),
        DescribeMethod<&Matrix4x4::get_Inverted>("get_Inverted"),
        DescribeMethod<&Matrix4x4::SetTranslationRotationScale>("SetTranslationRotationScale"),
        DescribeMethod<&Matrix4x4::TransformPointAffine>("TransformPointAffine"),
        DescribeMethod<&Matrix4x4::TransformDirection>("TransformDirection"),
        DescribeMethod<&Matrix4x4::EqualsObject>("EqualsObject"),
        DescribeMethod<&Matrix4x4::HashCode>("HashCode"),
        DescribeMethod<&Matrix4x4::ToText>("ToText"),
    };
    static const ClassInfo info =
        DescribeClass<Matrix4x4>("VeltaEngine", "Matrix4x4", fields, methods);
    return info;
}
} // namespace VeltaEngine
