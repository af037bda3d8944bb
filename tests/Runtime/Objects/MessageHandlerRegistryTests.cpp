#include "ObjectTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"

#include <cstring>

namespace
{
// Declared before main, as engine messages are.
EngineMessageId s_TestPing("TestPing", kMessageScriptsMayReceive, &MessageParameterTypes::Int);
EngineMessageId s_TestQuiet("TestQuiet", 0, nullptr);
EngineMessageId s_TestAlphaFirst("TestZuluFirstGroup", kMessageFirstGroup, nullptr);
EngineMessageId s_TestOptionsTwice("TestOptionsTwice", 0, nullptr);
EngineMessageId s_TestOptionsTwiceAgain("TestOptionsTwice", kMessageScriptsMayReceive, nullptr);

int g_SpecificCalls = 0;
int g_DefaultCalls = 0;
std::int32_t g_LastValue = 0;

void SpecificHandler(Object*, std::int32_t, MessageData& data)
{
    ++g_SpecificCalls;
    g_LastValue = data.GetData<std::int32_t>();
}

void DefaultHandler(Object*, std::int32_t, MessageData&)
{
    ++g_DefaultCalls;
}

bool AcceptEverything(Object*, std::int32_t, MessageData&, const EngineMessageId&)
{
    return true;
}

class MessageHandlerRegistryTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        g_SpecificCalls = g_DefaultCalls = 0;
        m_Capture.Clear();
        m_Registry.Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    }

    std::uint32_t IndexOf(const TypeRecord& record) const { return record.runtimeTypeIndex; }

    ScopedLogCapture m_Capture;
    MessageHandlerRegistry m_Registry;
};

TEST_F(MessageHandlerRegistryTest, NumbersTheFirstGroupFirstThenByName)
{
    const EngineMessageList& list = GetMessageList();
    ASSERT_GE(list.size(), 5u);
    EXPECT_GE(GetMessageGroupCount(), 1);
    for (std::int32_t i = 0; i < GetMessageGroupCount(); ++i)
        EXPECT_TRUE(GetMessage(i)->HasOption(kMessageFirstGroup));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i]->GetMessageIndex(), static_cast<std::int32_t>(i));
        if (i > 0 &&
            list[i - 1]->HasOption(kMessageFirstGroup) == list[i]->HasOption(kMessageFirstGroup))
        {
            EXPECT_LE(std::strcmp(list[i - 1]->GetName(), list[i]->GetName()), 0);
        }
    }
    EXPECT_EQ(GetMessage(-1), nullptr);
    EXPECT_EQ(GetMessage(static_cast<std::int32_t>(list.size())), nullptr);
}

TEST(MessageDeclarations, ConflictingOptionsAreReportedOnceForTheSecondDeclaration)
{
    ScopedLogCapture capture;
    MessageHandlerRegistry registry;
    registry.Initialize(nullptr, nullptr);
    std::size_t reports = 0;
    for (const CapturedLogEntry& entry : capture.Entries())
        if (entry.message == "There are conflicting options of the message: TestOptionsTwice")
            ++reports;
    EXPECT_EQ(reports, 1u);
    EXPECT_FALSE(capture.Contains("conflicting definitions of the message: TestOptionsTwice"));
}

TEST_F(MessageHandlerRegistryTest, DerivedClassesInheritTheNearestHandler)
{
    m_Registry.RegisterHandler(NamedObject::s_TypeRecord, s_TestPing, &SpecificHandler,
                               &MessageParameterTypes::Int);
    m_Registry.BuildHandledBits();

    const std::int32_t ping = s_TestPing.GetMessageIndex();
    EXPECT_FALSE(m_Registry.HasHandler(IndexOf(Object::s_TypeRecord), ping));
    EXPECT_TRUE(m_Registry.HasHandler(IndexOf(NamedObject::s_TypeRecord), ping));
    EXPECT_TRUE(m_Registry.HasHandler(IndexOf(TestSpecialAsset::s_TypeRecord), ping));

    MessageData data;
    data.SetData<std::int32_t>(41, &MessageParameterTypes::Int);
    EXPECT_TRUE(
        m_Registry.SendToObject(nullptr, IndexOf(TestSpecialAsset::s_TypeRecord), ping, data));
    EXPECT_EQ(g_SpecificCalls, 1);
    EXPECT_EQ(g_LastValue, 41);
    EXPECT_FALSE(m_Registry.SendToObject(nullptr, IndexOf(Object::s_TypeRecord), ping, data));
    EXPECT_FALSE(m_Registry.SendToObject(nullptr, 5000, ping, data));
    EXPECT_EQ(g_SpecificCalls, 1);
}

TEST_F(MessageHandlerRegistryTest, MismatchedParameterTypeExcludesTheHandlerInEveryClassThatHasIt)
{
    m_Registry.RegisterHandler(TestAsset::s_TypeRecord, s_TestPing, &SpecificHandler,
                               &MessageParameterTypes::Float);
    m_Registry.BuildHandledBits();

    const std::int32_t ping = s_TestPing.GetMessageIndex();
    EXPECT_FALSE(m_Registry.HasHandler(IndexOf(TestAsset::s_TypeRecord), ping));
    EXPECT_FALSE(m_Registry.HasHandler(IndexOf(TestSpecialAsset::s_TypeRecord), ping));
    std::size_t reports = 0;
    for (const CapturedLogEntry& entry : m_Capture.Entries())
        if (entry.message.find("The message: TestPing in the class with type index:") == 0)
        {
            ++reports;
            EXPECT_NE(entry.message.find("parameter type: float != int."), std::string::npos);
        }
    EXPECT_EQ(reports, 2u) << "once for the class and once for the class that inherits it";
}

TEST_F(MessageHandlerRegistryTest, DefaultHandlersTakeOnlyMessagesScriptsMayReceive)
{
    m_Registry.SetDefaultHandler(TestAsset::s_TypeRecord, &DefaultHandler, &AcceptEverything);
    m_Registry.BuildHandledBits();

    const std::uint32_t asset = IndexOf(TestAsset::s_TypeRecord);
    EXPECT_TRUE(m_Registry.HasHandler(asset, s_TestPing.GetMessageIndex()));
    EXPECT_FALSE(m_Registry.HasHandler(asset, s_TestQuiet.GetMessageIndex()));
    EXPECT_TRUE(m_Registry.WillHandle(nullptr, asset, s_TestPing));
    EXPECT_FALSE(m_Registry.WillHandle(nullptr, asset, s_TestQuiet));

    MessageData data;
    m_Registry.SendToObject(nullptr, IndexOf(TestSpecialAsset::s_TypeRecord),
                            s_TestPing.GetMessageIndex(), data);
    EXPECT_EQ(g_DefaultCalls, 1);
}

TEST_F(MessageHandlerRegistryTest, ClearForgetsEverything)
{
    m_Registry.RegisterHandler(TestAsset::s_TypeRecord, s_TestQuiet, &SpecificHandler, nullptr);
    m_Registry.BuildHandledBits();
    EXPECT_TRUE(
        m_Registry.HasHandler(IndexOf(TestAsset::s_TypeRecord), s_TestQuiet.GetMessageIndex()));
    m_Registry.Clear();
    EXPECT_FALSE(
        m_Registry.HasHandler(IndexOf(TestAsset::s_TypeRecord), s_TestQuiet.GetMessageIndex()));
    EXPECT_EQ(m_Registry.HandledBits().WordCount(), 0u);
    EXPECT_EQ(m_Registry.HandlersOf(0), nullptr);
}
} // namespace
