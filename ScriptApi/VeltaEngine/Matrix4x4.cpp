#include "ScriptApi/VeltaEngine/Matrix4x4.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Throw.h"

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
    const float* l = a.elements;
    Matrix4x4 product;
    for (int column = 0; column < 4; ++column)
    {
        const float* r = b.elements + 4 * column;
        for (int row = 0; row < 4; ++row)
            product.elements[row + 4 * column] =
                ((l[row] * r[0] + l[row + 4] * r[1]) + l[row + 8] * r[2]) + l[row + 12] * r[3];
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

Vector3 Matrix4x4::TransformPointAffine(const Vector3& p) const
{
    const float* m = elements;
    return Vector3(((m[0] * p.x + m[4] * p.y) + m[8] * p.z) + m[12],
                   ((m[1] * p.x + m[5] * p.y) + m[9] * p.z) + m[13],
                   ((m[2] * p.x + m[6] * p.y) + m[10] * p.z) + m[14]);
}

Vector3 Matrix4x4::TransformDirection(const Vector3& v) const
{
    const float* m = elements;
    return Vector3((m[0] * v.x + m[4] * v.y) + m[8] * v.z, (m[1] * v.x + m[5] * v.y) + m[9] * v.z,
                   (m[2] * v.x + m[6] * v.y) + m[10] * v.z);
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
    };
    static const ClassInfo info =
        DescribeClass<Matrix4x4>("VeltaEngine", "Matrix4x4", fields, methods);
    return info;
}
} // namespace VeltaEngine
