#include "Runtime/Storage/Serialization/CopySerialized.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/Runtime/Storage/Serialization/SerializationTestObjects.h"

using CopySerializedTest = SerializedObjectTest;

TEST_F(CopySerializedTest, CopiesFieldsAndActivatesAsAfterACopy)
{
    SerializedTestObject* source = MakeObject();
    SerializedTestObject* destination = MakeObject();
    SerializedTestObject* referenced = MakeObject();
    source->m_Number = 42;
    source->m_Name = "copied";
    source->m_Weak = PPtr<Object>(referenced);
    ScopedLogCapture capture;
    CopySerialized(*source, *destination);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(destination->m_Number, 42);
    EXPECT_STREQ(destination->m_Name.c_str(), "copied");
    EXPECT_EQ(destination->m_Weak.GetInstanceID(), referenced->GetInstanceID());
    EXPECT_EQ(destination->m_Calls, (std::vector<std::int32_t>{-1, 0}));
    EXPECT_TRUE(source->m_Calls.empty());
}

TEST_F(CopySerializedTest, RefusesMismatchedObjects)
{
    struct Case
    {
        const char* what;
        bool otherClass;
        bool scriptBacked;
        bool extraField;
    } cases[] = {
        {"different classes", true, false, false},
        {"script layouts differ", false, true, true},
    };
    for (const Case& c : cases)
    {
        SerializedTestObject* source = MakeObject();
        SerializedTestObject* destination =
            c.otherClass ? MakeObject<OtherSerializedTestObject>() : MakeObject();
        source->m_Number = 1;
        source->m_ScriptBacked = destination->m_ScriptBacked = c.scriptBacked;
        destination->m_HasExtraField = c.extraField;
        destination->m_Number = 2;
        ScopedLogCapture capture;
        CopySerialized(*source, *destination);
        EXPECT_TRUE(capture.Contains("Source and Destination Types do not match")) << c.what;
        EXPECT_EQ(destination->m_Number, 2) << c.what;
        EXPECT_TRUE(destination->m_Calls.empty()) << c.what;
    }
}

TEST_F(CopySerializedTest, ScriptBackedObjectsOfOneLayoutAreCopied)
{
    SerializedTestObject* source = MakeObject();
    SerializedTestObject* destination = MakeObject();
    source->m_ScriptBacked = destination->m_ScriptBacked = true;
    source->m_HasExtraField = destination->m_HasExtraField = true;
    source->m_Extra = 9;
    CopySerialized(*source, *destination);
    EXPECT_EQ(destination->m_Extra, 9);
}
