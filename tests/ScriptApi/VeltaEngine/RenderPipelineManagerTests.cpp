#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "ScriptApi/VeltaEngine/Experimental/Rendering/RenderPipelineManager.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <string>
#include <vector>

// The render pipeline manager keeps one pipeline per asset alive across renders and replaces it
// when it is disposed or the asset changes.
namespace
{
using Quenix::IRef;
using Quenix::Ref;
using namespace VeltaEngine::Experimental::Rendering;

std::vector<std::string> g_Calls;

class TestPipeline final : public Quenix::Object, public IRenderPipeline
{
    QUENIX_CLASS(TestPipeline, Quenix::Object);

public:
    explicit TestPipeline(std::string name) : m_Name(std::move(name)) {}
    bool get_disposed() override { return disposed; }
    void Render(const Ref<Quenix::Object>& context, const Ref<Quenix::Object>& cameras) override
    {
        g_Calls.push_back("render " + m_Name + (context.Get() == s_Second ? " second" : " ?") +
                          (cameras.Get() == s_First ? " first" : " ?"));
    }

    bool disposed = false;
    static Quenix::Object* s_First;
    static Quenix::Object* s_Second;

private:
    std::string m_Name;
};
Quenix::Object* TestPipeline::s_First = nullptr;
Quenix::Object* TestPipeline::s_Second = nullptr;

class TestAsset final : public Quenix::Object, public IRenderPipelineAsset
{
    QUENIX_CLASS(TestAsset, Quenix::Object);

public:
    explicit TestAsset(std::string name) : m_Name(std::move(name)) {}
    void DestroyCreatedInstances() override { g_Calls.push_back("release " + m_Name); }
    IRef<IRenderPipeline> CreatePipeline() override
    {
        if (makesNothing)
            return nullptr;
        g_Calls.push_back("create " + m_Name + std::to_string(++m_Created));
        last = Quenix::New<TestPipeline>(m_Name + std::to_string(m_Created));
        return IRef<IRenderPipeline>(last);
    }

    Ref<TestPipeline> last;
    bool makesNothing = false;

private:
    std::string m_Name;
    int m_Created = 0;
};

const Quenix::ClassInfo& TestPipeline::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<TestPipeline>("Game", "TestPipeline", Quenix::Interfaces<IRenderPipeline>());
    return info;
}

const Quenix::ClassInfo& TestAsset::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<TestAsset>("Game", "TestAsset", Quenix::Interfaces<IRenderPipelineAsset>());
    return info;
}

class RenderPipelineManagerTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        g_Calls.clear();
        m_First = Quenix::New<TestAsset>("first");
        m_Second = Quenix::New<TestAsset>("second");
        TestPipeline::s_First = m_First.Get();
        TestPipeline::s_Second = m_Second.Get();
    }
    void TearDown() override
    {
        RenderPipelineManager::s_CurrentPipelineAsset = nullptr;
        RenderPipelineManager::currentPipeline = nullptr;
        ScriptingBridgeTest::TearDown();
    }

    bool Render(const Ref<TestAsset>& asset)
    {
        return RenderPipelineManager::DoRenderLoop_Internal(IRef<IRenderPipelineAsset>(asset), m_First, m_Second);
    }

    Ref<Quenix::Object> m_First;
    Ref<Quenix::Object> m_Second;
};

TEST_F(RenderPipelineManagerTest, OnePipelinePerAssetUntilItIsDisposedOrTheAssetChanges)
{
    Ref<TestAsset> a = Quenix::New<TestAsset>("a");
    Ref<TestAsset> b = Quenix::New<TestAsset>("b");
    EXPECT_TRUE(Render(a));
    EXPECT_TRUE(Render(a));
    a->last->disposed = true;
    EXPECT_TRUE(Render(a));
    EXPECT_TRUE(Render(b));
    // A null asset clears the previous one and renders nothing.
    EXPECT_FALSE(Render(nullptr));
    EXPECT_FALSE(RenderPipelineManager::get_currentPipeline());
    EXPECT_FALSE(RenderPipelineManager::s_CurrentPipelineAsset);
    const std::vector<std::string> expected = {
        "create a1",        "render a1 second first", "render a1 second first", "create a2",
        "render a2 second first", "release a",        "create b1",              "render b1 second first",
        "release b",
    };
    EXPECT_EQ(g_Calls, expected);

    // The engine's clean-up releases the asset's pipelines; with no asset it only forgets.
    g_Calls.clear();
    Render(a);
    RenderPipelineManager::CleanupRenderPipeline();
    RenderPipelineManager::CleanupRenderPipeline();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"create a3", "render a3 second first", "release a"}));
}

TEST_F(RenderPipelineManagerTest, AnAssetThatMakesNoPipelineFailsTheRender)
{
    Ref<TestAsset> empty = Quenix::New<TestAsset>("empty");
    empty->makesNothing = true;
    const auto raised = RaisedBy(
        [&] { RenderPipelineManager::DoRenderLoop_Internal(IRef<IRenderPipelineAsset>(empty), m_First, m_Second); });
    EXPECT_EQ(raised.first, "NullReferenceException");
}
} // namespace
