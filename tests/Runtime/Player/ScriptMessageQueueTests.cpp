#include "Runtime/Player/ScriptMessageQueue.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Player/ScriptMessageDispatcher.h"
#include "Platform/Quenix/Object.h"
#include "Runtime/Scripting/ScriptingObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A script value as the recording dispatcher makes it.
struct RecordedValue : ScriptingObject
{
    enum Kind
    {
        kInt,
        kFloat,
        kString,
        kArray
    } kind;
    int integer = 0;
    float number = 0.0f;
    std::string text;
    std::vector<ScriptingObject*> elements;
};

struct Delivery
{
    std::string object;
    std::string method;
    ScriptingObject* argument;
};

// Knows a few game objects by name; each has the methods listed for it.
class RecordingDispatcher : public ScriptMessageDispatcher
{
public:
    explicit RecordingDispatcher(std::map<std::string, std::vector<std::string>> objects)
        : m_Objects(std::move(objects))
    {
    }

    GameObject* FindGameObject(const char* path) override
    {
        auto found = m_Objects.find(path);
        if (found == m_Objects.end())
            return nullptr;
        m_Names.push_back(found->first);
        return reinterpret_cast<GameObject*>(&m_Names.back());
    }
    bool SendToScripts(GameObject& gameObject, const char* methodName,
                       ScriptingObject* argument) override
    {
        const std::string& object = *reinterpret_cast<std::string*>(&gameObject);
        const std::vector<std::string>& methods = m_Objects[object];
        if (std::find(methods.begin(), methods.end(), methodName) == methods.end())
            return false;
        deliveries.push_back({object, methodName, argument});
        if (onDelivery)
            onDelivery(deliveries.back());
        return true;
    }
    ScriptingObject* BoxInt32(std::int32_t value) override
    {
        RecordedValue& made = Make(RecordedValue::kInt);
        made.integer = value;
        return &made;
    }
    ScriptingObject* BoxFloat(float value) override
    {
        RecordedValue& made = Make(RecordedValue::kFloat);
        made.number = value;
        return &made;
    }
    ScriptingObject* NewString(const char* chars, std::uint32_t length) override
    {
        RecordedValue& made = Make(RecordedValue::kString);
        made.text.assign(chars, length);
        return &made;
    }
    ScriptingObject* NewObjectArray(std::int32_t count) override
    {
        RecordedValue& made = Make(RecordedValue::kArray);
        made.elements.resize(std::size_t(count), nullptr);
        return &made;
    }
    void SetArrayElement(ScriptingObject& array, std::int32_t index,
                         ScriptingObject* element) override
    {
        static_cast<RecordedValue&>(array).elements.at(std::size_t(index)) = element;
    }

    std::vector<Delivery> deliveries;
    void (*onDelivery)(const Delivery&) = nullptr;

private:
    RecordedValue& Make(RecordedValue::Kind kind)
    {
        m_Values.emplace_back();
        m_Values.back().kind = kind;
        return m_Values.back();
    }

    std::map<std::string, std::vector<std::string>> m_Objects;
    std::deque<std::string> m_Names;
    std::deque<RecordedValue> m_Values;
};

const RecordedValue& AsValue(ScriptingObject* object)
{
    return *static_cast<RecordedValue*>(object);
}

class ScriptMessageQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = GetScriptMessageDispatcher();
        SetScriptMessageDispatcher(&dispatcher);
        ScopedLogCapture quiet;
        SendMessage(GetScriptMessageQueue()); // leftovers of other tests
    }
    void TearDown() override { SetScriptMessageDispatcher(m_Saved); }

    RecordingDispatcher dispatcher{
        {{"Listener", {"OnResult", "OnOther"}}, {"Other", {"OnResult"}}}};

private:
    ScriptMessageDispatcher* m_Saved = nullptr;
};

TEST_F(ScriptMessageQueueTest, DeliversInPostingOrderAndEmptiesTheQueue)
{
    PostScriptMessage("Listener", "OnResult", "first");
    PostScriptMessage("Other", "OnResult", "middle");
    PostScriptMessage("Listener", "OnOther", "second");
    SendMessage(GetScriptMessageQueue());

    ASSERT_EQ(dispatcher.deliveries.size(), 3u);
    const char* expected[][3] = {{"Listener", "OnResult", "first"},
                                 {"Other", "OnResult", "middle"},
                                 {"Listener", "OnOther", "second"}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(dispatcher.deliveries[i].object, expected[i][0]);
        EXPECT_EQ(dispatcher.deliveries[i].method, expected[i][1]);
        EXPECT_EQ(AsValue(dispatcher.deliveries[i].argument).text, expected[i][2]);
    }
    EXPECT_EQ(GetScriptMessageQueue().Count(), 0u);
}

TEST_F(ScriptMessageQueueTest, MessagePostedByADeliveredMethodArrivesInTheSamePass)
{
    dispatcher.onDelivery = [](const Delivery& delivery)
    {
        if (delivery.method == "OnResult" && delivery.object == "Listener")
            PostScriptMessage("Other", "OnResult", "follow-up");
    };
    PostScriptMessage("Listener", "OnResult", "trigger");
    SendMessage(GetScriptMessageQueue());

    ASSERT_EQ(dispatcher.deliveries.size(), 2u);
    EXPECT_EQ(AsValue(dispatcher.deliveries[1].argument).text, "follow-up");
    EXPECT_EQ(GetScriptMessageQueue().Count(), 0u);
}

TEST_F(ScriptMessageQueueTest, TextIsStoredUpToItsFirstNul)
{
    const char text[] = "ab\0cd";
    PostScriptMessage("Listener", "OnResult", text);
    PostScriptMessage("Listener", "OnResult", nullptr);
    SendMessage(GetScriptMessageQueue());
    ASSERT_EQ(dispatcher.deliveries.size(), 2u);
    EXPECT_EQ(AsValue(dispatcher.deliveries[0].argument).text, std::string("ab"));
    EXPECT_EQ(AsValue(dispatcher.deliveries[1].argument).text, std::string());
}

TEST_F(ScriptMessageQueueTest, UnknownObjectOrMethodIsPrintedAndDeliveryContinues)
{
    ScopedLogCapture capture;
    PostScriptMessage("Nobody", "OnResult", "x");
    PostScriptMessage("Other", "OnOther", "x");
    PostScriptMessage(nullptr, "OnResult", "x");
    PostScriptMessage("Listener", "OnResult", "delivered");
    SendMessage(GetScriptMessageQueue());

    ASSERT_EQ(dispatcher.deliveries.size(), 1u);
    EXPECT_EQ(AsValue(dispatcher.deliveries[0].argument).text, "delivered");
    const std::string console = capture.ConsoleText();
    EXPECT_NE(console.find("SendMessage: object Nobody not found!\n"), std::string::npos);
    EXPECT_NE(
        console.find("SendMessage: object Other does not have receiver for function OnOther!\n"),
        std::string::npos);
    EXPECT_NE(console.find("SendMessage: object  not found!\n"), std::string::npos);
}

TEST_F(ScriptMessageQueueTest, WithoutDispatcherNoObjectIsFound)
{
    SetScriptMessageDispatcher(nullptr);
    ScopedLogCapture capture;
    PostScriptMessage("Listener", "OnResult", "x");
    SendMessage(GetScriptMessageQueue());
    EXPECT_NE(capture.ConsoleText().find("SendMessage: object Listener not found!"),
              std::string::npos);
    EXPECT_EQ(GetScriptMessageQueue().Count(), 0u);
}

TEST_F(ScriptMessageQueueTest, ArgumentsConvertByTypeAndNestingStopsAtTenLevels)
{
    MessageArgument outer = MessageArgument::MakeArray(4);
    outer.Element(0) = MessageArgument::FromInteger(7);
    outer.Element(1) = MessageArgument::FromFloat(2.5f);
    outer.Element(2) = MessageArgument::FromText("text");
    // Element 3 stays of type none. A chain of arrays eleven levels deep in total:
    MessageArgument chain = MessageArgument::FromInteger(11);
    for (int level = 0; level < 10; ++level)
    {
        MessageArgument array = MessageArgument::MakeArray(1);
        array.Element(0) = std::move(chain);
        chain = std::move(array);
    }

    ScriptMessageQueue queue;
    queue.Post({MessageText("Listener"), MessageText("OnResult"), outer});
    queue.Post({MessageText("Listener"), MessageText("OnResult"), chain});
    queue.Deliver();
    ASSERT_EQ(dispatcher.deliveries.size(), 2u);

    const RecordedValue& converted = AsValue(dispatcher.deliveries[0].argument);
    ASSERT_EQ(converted.kind, RecordedValue::kArray);
    ASSERT_EQ(converted.elements.size(), 4u);
    EXPECT_EQ(AsValue(converted.elements[0]).integer, 7);
    EXPECT_EQ(AsValue(converted.elements[1]).number, 2.5f);
    EXPECT_EQ(AsValue(converted.elements[2]).text, "text");
    EXPECT_EQ(converted.elements[3], nullptr);

    ScriptingObject* level = dispatcher.deliveries[1].argument;
    for (int depth = 1; depth <= 10; ++depth)
    {
        ASSERT_NE(level, nullptr) << depth;
        ASSERT_EQ(AsValue(level).kind, RecordedValue::kArray) << depth;
        level = AsValue(level).elements[0];
    }
    EXPECT_EQ(level, nullptr);
}

TEST(MessageArgument, CopyIsDeepAndIndependentOfTheOriginal)
{
    MessageArgument copy;
    {
        MessageArgument original = MessageArgument::MakeArray(2);
        original.Element(0) = MessageArgument::FromText("kept");
        original.Element(1) = MessageArgument::MakeArray(1);
        original.Element(1).Element(0) = MessageArgument::FromInteger(3);
        copy = original;
    }
    ASSERT_EQ(copy.ArrayCount(), 2);
    EXPECT_STREQ(copy.Element(0).Text().CString(), "kept");
    EXPECT_EQ(copy.Element(0).Integer(), -1);
    EXPECT_EQ(copy.Element(1).Element(0).Integer(), 3);
}

TEST_F(ScriptMessageQueueTest, PostsFromSeveralThreadsAllArriveInEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kPostsPerThread = 250;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back(
            [t]
            {
                for (int i = 0; i < kPostsPerThread; ++i)
                    PostScriptMessage("Listener", "OnResult",
                                      (std::to_string(t) + ":" + std::to_string(i)).c_str());
            });
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_EQ(GetScriptMessageQueue().Count(), std::size_t(kThreads * kPostsPerThread));

    SendMessage(GetScriptMessageQueue());
    ASSERT_EQ(dispatcher.deliveries.size(), std::size_t(kThreads * kPostsPerThread));
    std::vector<int> next(kThreads, 0);
    for (const Delivery& delivery : dispatcher.deliveries)
    {
        const std::string& text = AsValue(delivery.argument).text;
        const int thread = std::stoi(text.substr(0, text.find(':')));
        EXPECT_EQ(std::stoi(text.substr(text.find(':') + 1)), next[thread]++);
    }
}

TEST_F(ScriptMessageQueueTest, PostWhileAnotherThreadDeliversWaitsAndIsNotLost)
{
    static std::thread* s_Poster = nullptr;
    dispatcher.onDelivery = [](const Delivery& delivery)
    {
        if (delivery.object == "Listener" && s_Poster == nullptr)
            s_Poster = new std::thread([] { PostScriptMessage("Other", "OnResult", "late"); });
    };
    PostScriptMessage("Listener", "OnResult", "first");
    SendMessage(GetScriptMessageQueue());
    s_Poster->join();
    delete s_Poster;
    s_Poster = nullptr;

    // The other thread's post may have been taken by this pass or may wait for the next one;
    // either way it is delivered exactly once.
    SendMessage(GetScriptMessageQueue());
    std::size_t late = 0;
    for (const Delivery& delivery : dispatcher.deliveries)
        late += AsValue(delivery.argument).text == "late";
    EXPECT_EQ(late, 1u);
}
} // namespace
