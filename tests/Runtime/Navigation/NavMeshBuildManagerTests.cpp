#include "Runtime/Navigation/NavMeshBuildManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class NavMeshData
{
public:
    int applied = 0;
};

namespace
{
// Records what the manager did with it in a shared log.
class RecordingBuild final : public NavMeshBuildOperation
{
public:
    RecordingBuild(const char* name, bool done, NavMeshData* target, std::vector<std::string>& log)
        : m_Name(name), m_Done(done), m_Log(log)
    {
        m_Target = target;
        m_BuildData = new NavMeshBuildData();
    }
    bool IsDone() const override { return m_Done; }
    void ApplyResult(NavMeshData& target) override
    {
        ++target.applied;
        m_Log.push_back("apply " + m_Name);
    }
    void RunCompletionCallbacks() override
    {
        m_Log.push_back("done " + m_Name + (m_BuildData == nullptr ? " released" : " held"));
    }
    void Destroy() override
    {
        m_Log.push_back("destroy " + m_Name);
        delete m_BuildData;
        delete this;
    }

    std::string m_Name;
    bool m_Done;
    std::vector<std::string>& m_Log;
};
} // namespace

TEST(NavMeshBuildManager, FinishedBuildsAreAppliedInOrderAndRunningOnesStay)
{
    std::vector<std::string> log;
    NavMeshData data;
    NavMeshBuildManager manager;
    auto* running = new RecordingBuild("running", false, &data, log);
    manager.AddOperation(new RecordingBuild("first", true, &data, log));
    manager.AddOperation(running);
    manager.AddOperation(new RecordingBuild("second", true, &data, log));
    manager.UpdateAsyncOperations();
    EXPECT_EQ(log, (std::vector<std::string>{"apply first", "done first released", "destroy first",
                                             "apply second", "done second released",
                                             "destroy second"}));
    EXPECT_EQ(data.applied, 2);
    ASSERT_EQ(manager.GetOperations().size(), 1u);
    EXPECT_EQ(manager.GetOperations()[0], running);
}

TEST(NavMeshBuildManager, APurgedTargetIsNeverTouchedButItsCallbacksRun)
{
    std::vector<std::string> log;
    NavMeshData data, other;
    NavMeshBuildManager manager;
    auto* build = new RecordingBuild("purged", false, &data, log);
    NavMeshBuildData* shared = build->m_BuildData;
    manager.AddOperation(build);
    manager.AddOperation(new RecordingBuild("kept", false, &other, log));
    manager.PurgeOperationsOf(data);
    EXPECT_TRUE(shared->cancel.load());
    EXPECT_EQ(build->m_Target, nullptr);
    EXPECT_EQ(manager.GetOperations().size(), 2u) << "collected later";

    build->m_Done = true;
    manager.UpdateAsyncOperations();
    EXPECT_EQ(log, (std::vector<std::string>{"done purged released", "destroy purged"}));
    EXPECT_EQ(data.applied, 0);
    log.clear();
    // The destructor destroys what is still pending.
}
