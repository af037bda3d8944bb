#include "ObjectTestFixture.h"

#include "Runtime/Objects/AsyncOperation.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace
{
class TestOperation final : public AsyncOperation
{
public:
    explicit TestOperation(int* deletions) : m_Deletions(deletions) {}

    bool IsDone() const override { return true; }
    float GetProgress() const override { return 1.0f; }

protected:
    ~TestOperation() override { ++*m_Deletions; }

private:
    int* m_Deletions;
};

std::vector<std::string> g_Events;

void OnComplete(Object* target, void* userData)
{
    g_Events.push_back(std::string("complete:") + target->GetName() + ":" +
                       static_cast<const char*>(userData));
}

void OnCleanup(void* userData)
{
    g_Events.push_back(std::string("cleanup:") + static_cast<const char*>(userData));
}

class AsyncOperationTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        g_Events.clear();
        m_Operation = new TestOperation(&m_Deletions);
        m_Target = MakeObject();
        m_Target->SetName("Runner");
    }
    void TearDown() override
    {
        m_Operation->Release();
        if (m_Target != nullptr)
            DeleteObjectAndFree(m_Target);
        ObjectModelTest::TearDown();
    }

    int m_Deletions = 0;
    TestOperation* m_Operation = nullptr;
    TestAsset* m_Target = nullptr;
    char m_Coroutine[10] = "coroutine";
};

TEST_F(AsyncOperationTest, BaseAnswersOfTheScriptQueries)
{
    EXPECT_EQ(m_Operation->GetPriority(), 0);
    m_Operation->SetPriority(5);
    EXPECT_EQ(m_Operation->GetPriority(), 0);
    EXPECT_TRUE(m_Operation->GetAllowSceneActivation());
    m_Operation->SetAllowSceneActivation(false);
    EXPECT_TRUE(m_Operation->GetAllowSceneActivation());
    EXPECT_EQ(m_Operation->RefCount(), 1);
}

TEST_F(AsyncOperationTest, InvokingRunsCallbackThenCleanupOnce)
{
    m_Operation->SetCompletionCallback(&OnComplete, m_Target, m_Coroutine, &OnCleanup);
    m_Operation->InvokeCompletionCallback();
    m_Operation->InvokeCompletionCallback();
    EXPECT_EQ(g_Events,
              (std::vector<std::string>{"complete:Runner:coroutine", "cleanup:coroutine"}));
    EXPECT_FALSE(m_Operation->HasCompletionCallback());
}

TEST_F(AsyncOperationTest, AGoneTargetSkipsTheCallbackButNotTheCleanup)
{
    m_Operation->SetCompletionCallback(&OnComplete, m_Target, m_Coroutine, &OnCleanup);
    DeleteObjectAndFree(m_Target);
    m_Target = nullptr;
    m_Operation->InvokeCompletionCallback();
    EXPECT_EQ(g_Events, (std::vector<std::string>{"cleanup:coroutine"}));
    EXPECT_FALSE(m_Operation->HasCompletionCallback());
}

TEST_F(AsyncOperationTest, CancellingRunsOnlyTheCleanup)
{
    m_Operation->SetCompletionCallback(&OnComplete, m_Target, m_Coroutine, &OnCleanup);
    m_Operation->CancelCompletionCallback();
    m_Operation->InvokeCompletionCallback();
    EXPECT_EQ(g_Events, (std::vector<std::string>{"cleanup:coroutine"}));

    g_Events.clear();
    m_Operation->SetCompletionCallback(&OnComplete, m_Target, m_Coroutine, nullptr);
    m_Operation->CancelCompletionCallback();
    EXPECT_TRUE(g_Events.empty()) << "a callback without a cleanup is cancelled safely";
    m_Operation->SetCompletionCallback(&OnComplete, m_Target, m_Coroutine, &OnCleanup);
    m_Operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    m_Operation->InvokeCompletionCallback();
    EXPECT_TRUE(g_Events.empty()) << "all nulls clear the callback";
}

TEST_F(AsyncOperationTest, TheLastOfThreeReleasesDeletesInAnyOrder)
{
    std::array<int, 3> order = {0, 1, 2};
    do
    {
        int deletions = 0;
        std::array<AsyncOperation*, 3> holders;
        auto* operation = new TestOperation(&deletions);
        operation->Retain();
        operation->Retain();
        holders.fill(operation);
        for (std::size_t i = 0; i < order.size(); ++i)
        {
            EXPECT_EQ(deletions, 0);
            holders[static_cast<std::size_t>(order[i])]->Release();
        }
        EXPECT_EQ(deletions, 1);
    } while (std::next_permutation(order.begin(), order.end()));
}
} // namespace
