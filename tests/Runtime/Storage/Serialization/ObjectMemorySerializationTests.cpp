#include "Runtime/Storage/Serialization/ObjectMemorySerialization.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/Runtime/Storage/Serialization/SerializationTestObjects.h"

#include <cstring>

using ObjectMemorySerialization = SerializedObjectTest;

namespace
{
// m_Number 4, empty m_Name 4, m_Bytes 4 + count (aligned), two references of 12 bytes each.
constexpr std::size_t kFixedBytes = 4 + 4 + 4 + 12 + 12;
} // namespace

TEST_F(ObjectMemorySerialization, ArrayHoldsExactlyTheWrittenBytes)
{
    SerializedTestObject* object = MakeObject();
    object->m_Bytes.Resize(300 - kFixedBytes);
    std::memset(object->m_Bytes.data(), 0xAB, object->m_Bytes.size());
    dynamic_array<std::uint8_t> data;
    data.Resize(1000);
    WriteObjectToMemory(*object, data, 0);
    EXPECT_EQ(data.size(), 300u);
    EXPECT_EQ(data.capacity(), 300u) << "the storage is shrunk to the data";
    EXPECT_EQ(data[12], 0xAB);
}

TEST_F(ObjectMemorySerialization, WrittenObjectReadsBack)
{
    SerializedTestObject* source = MakeObject();
    SerializedTestObject* other = MakeObject();
    source->m_Number = -7;
    source->m_Name = "bytes in memory";
    source->m_Bytes.PushBack(1);
    source->m_Strong = PPtr<Object>(other);
    dynamic_array<std::uint8_t> data;
    WriteObjectToMemory(*source, data, 0);

    SerializedTestObject* target = MakeObject();
    ScopedLogCapture capture;
    ReadObjectFromMemory(*target, data, 0);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(target->m_Number, -7);
    EXPECT_STREQ(target->m_Name.c_str(), "bytes in memory");
    ASSERT_EQ(target->m_Bytes.size(), 1u);
    EXPECT_EQ(target->m_Strong.GetInstanceID(), other->GetInstanceID());
}

TEST_F(ObjectMemorySerialization, ShortDataIsReported)
{
    SerializedTestObject* source = MakeObject();
    source->m_Number = 5;
    source->m_Name = "a name that is cut off";
    dynamic_array<std::uint8_t> data;
    WriteObjectToMemory(*source, data, 0);
    data.Resize(10);

    SerializedTestObject* target = MakeObject();
    ScopedLogCapture capture;
    ReadObjectFromMemory(*target, data, 0);
    EXPECT_TRUE(capture.Contains("Error while reading serialized data."));
    EXPECT_EQ(target->m_Number, 5) << "what was read is kept";
}

TEST_F(ObjectMemorySerialization, EmptyDataIsReportedAsShort)
{
    SerializedTestObject* target = MakeObject();
    dynamic_array<std::uint8_t> data;
    ScopedLogCapture capture;
    ReadObjectFromMemory(*target, data, 0);
    EXPECT_TRUE(capture.Contains("Error while reading serialized data."));
}
