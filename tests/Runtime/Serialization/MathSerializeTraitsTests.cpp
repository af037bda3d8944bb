#include "Runtime/Serialization/MathSerializeTraits.h"

#include "tests/Runtime/Serialization/SerializationTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
struct MathFields
{
    Vector3f m_Position;
    Quaternionf m_Rotation;
    Matrix4x4f m_Matrix;

    static const char* TypeName() { return "MathFields"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Position, "m_Position");
        transfer.Transfer(m_Rotation, "m_Rotation");
        transfer.Transfer(m_Matrix, "m_Matrix");
    }
};

float FloatAt(const ByteVector& bytes, std::size_t index)
{
    float value = 0;
    std::memcpy(&value, bytes.data() + index * 4, 4);
    return value;
}
} // namespace

TEST(MathSerializeTraits, MembersInOrderAndTheMatrixRowByRow)
{
    MathFields fields;
    fields.m_Position = Vector3f(1, 2, 3);
    fields.m_Rotation.x = 4;
    fields.m_Rotation.y = 5;
    fields.m_Rotation.z = 6;
    fields.m_Rotation.w = 7;
    for (int i = 0; i < 16; ++i)
        fields.m_Matrix.m_Data[i] = static_cast<float>(100 + i);
    const ByteVector bytes = WriteToBytes(fields);
    ASSERT_EQ(bytes.size(), (3 + 4 + 16) * 4u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(FloatAt(bytes, i), static_cast<float>(i + 1));
    // e00, e01 ...: row 0 first, so the second member is column 1 of row 0, element 4.
    EXPECT_EQ(FloatAt(bytes, 7), 100.0f);
    EXPECT_EQ(FloatAt(bytes, 8), 104.0f);
    EXPECT_EQ(FloatAt(bytes, 11), 101.0f);
    EXPECT_EQ(FloatAt(bytes, 22), 115.0f);

    MathFields read;
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(bytes, read), bytes.size());
    EXPECT_EQ(read.m_Position.z, 3.0f);
    EXPECT_EQ(read.m_Rotation.w, 7.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(read.m_Matrix.m_Data[i], fields.m_Matrix.m_Data[i]);
}
