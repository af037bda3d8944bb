#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Web/Cloud/CloudServiceEvent.h"
#include "Runtime/Web/Cloud/DataErrorEvent.h"
#include "Runtime/Web/Cloud/SpookyHash.h"
#include "Runtime/Web/Cloud/UserCustomEvent.h"

#include <gtest/gtest.h>

#include <string>

using namespace VeltaEngine::CloudWebService;

namespace
{
class StartupTimeEvent : public CloudServiceEvent
{
public:
    StartupTimeEvent() : CloudServiceEvent("startupTime", 0) {}
    void TransferFields(JsonWriteTransfer& transfer) override
    {
        CloudServiceEvent::TransferFields(transfer);
        transfer.Transfer(m_Duration, "duration");
    }
    std::int32_t m_Duration = 42;
};

std::string TextOf(CloudServiceEvent& event, std::uint32_t version, const char* prefix)
{
    basic_string text;
    CloudServiceEvent::ToJson(event, text, version, prefix);
    return text.c_str();
}
} // namespace

TEST(CloudEventTextTest, VersionDecidesBetweenFlatAndWrappedObjects)
{
    CloudServiceEvent plain("appStart", 0);
    StartupTimeEvent startup;
    startup.SetTimeStamp(9007199254740993ull); // above 2^53: still an exact JSON number
    struct Case
    {
        CloudServiceEvent* event;
        std::uint32_t version;
        const char* prefix;
        const char* expected;
    } cases[] = {
        {&plain, 0, nullptr, R"({"type":"appStart","ts":0})"},
        {&plain, 2, nullptr, R"({"type":"appStart.v2","msg":{"ts":0}})"},
        {&startup, 1, "perf",
         R"({"type":"perf.startupTime.v1","msg":{"ts":9007199254740993,"duration":42}})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(*c.event, c.version, c.prefix), c.expected);
}

TEST(CloudEventTextTest, DeleteFailedReportListsBothFiles)
{
    DataErrorEvent report;
    EXPECT_EQ(report.GetFlags(), CloudServiceEvent::kFlagFinishContainer);
    EXPECT_EQ(TextOf(report, 0, nullptr),
              R"({"type":"error","ts":0,"name":"delete_failed","custom_params":{"path":"",)"
              R"("folder":"","files":[{"name":"","result":0,"locked":0},)"
              R"({"name":"","result":0,"locked":0}]}})");
}

// An event whose document and text outgrow the memory it starts with keeps every member: the
// rest is taken from the heap.
TEST(CloudEventTextTest, LargeEventTextIsWhole)
{
    VeltaEngine::Analytics::UserCustomEvent event("scouting");
    std::string expected = R"({"type":"custom","ts":0,"name":"scouting","custom_params":{)";
    for (int i = 0; i < 40; ++i)
    {
        const std::string name = "note" + std::to_string(i);
        const std::string text(200, char('a' + i % 26));
        ASSERT_TRUE(event.AddText(name.c_str(), text.c_str()));
        expected += (i == 0 ? "\"" : ",\"") + name + "\":\"" + text + "\"";
    }
    expected += "}}";
    EXPECT_EQ(TextOf(event, 0, nullptr), expected);
}

// Every byte of the block body reaches the block id, on each of the hash's code paths: the
// short form's tail cases and 32-byte rounds, and the long form with a partial last block.
TEST(CloudEventTextTest, BlockIdHashCoversEveryByte)
{
    std::string bytes;
    for (int i = 0; i < 400; ++i)
        bytes.push_back(char((i * 31 + 7) & 0xff));
    for (std::size_t length : {3u, 12u, 15u, 31u, 47u, 191u, 192u, 300u})
    {
        std::uint64_t first = 0, second = 0;
        SpookyHash128(bytes.data(), length, &first, &second);
        for (std::size_t at = 0; at < length; ++at)
        {
            std::string changed = bytes.substr(0, length);
            changed[at] = char(changed[at] ^ 0x01);
            std::uint64_t otherFirst = 0, otherSecond = 0;
            SpookyHash128(changed.data(), length, &otherFirst, &otherSecond);
            ASSERT_TRUE(otherFirst != first || otherSecond != second) << length << " " << at;
        }
    }
}
