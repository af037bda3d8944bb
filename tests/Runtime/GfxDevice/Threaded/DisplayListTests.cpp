#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
// Notes the x of every viewport the worker sets, in order.
class ViewportDevice : public GfxDeviceNull
{
public:
    void SetViewportRect(const RectInt& rect) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Xs.push_back(rect.x);
        }
        GfxDeviceNull::SetViewportRect(rect);
    }
    std::vector<int> Xs()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Xs;
    }

private:
    std::mutex m_Mutex;
    std::vector<int> m_Xs;
};

struct ClientDeleter
{
    void operator()(GfxDeviceClient* client) const { delete client; }
};

class DisplayListTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        m_Backend = new ViewportDevice();
        ScopedLogCapture quiet;
        m_Client.reset(CreateGfxDeviceClientFor(m_Backend, GetParam() ? kGfxCreateThreaded : 0u));
        m_Sheet = new ShaderPropertySheet(kMemShader);
    }
    void TearDown() override
    {
        m_Client.reset();
        m_Sheet->Release();
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    }

    // Records viewports with the given x values; the list or null, and Finish's answer.
    ThreadedDisplayList* Record(std::initializer_list<int> xs, bool* valid = nullptr,
                                bool invalidate = false)
    {
        EXPECT_TRUE(m_Client->StartDisplayListRecording());
        for (int x : xs)
            m_Client->SetViewportRect({x, 0, 8, 8});
        if (invalidate)
            m_Client->InvalidateDisplayList();
        GfxDisplayList* list = nullptr;
        const bool answer = m_Client->FinishDisplayListRecording(&list, m_Sheet);
        if (valid != nullptr)
            *valid = answer;
        return static_cast<ThreadedDisplayList*>(list);
    }

    // Where the x of the n-th viewport command lies in a list's bytes.
    static std::uint64_t ViewportXOffset(ThreadedDisplayList& list, int n)
    {
        const std::uint8_t* bytes = list.Bytes();
        int seen = 0;
        for (std::uint32_t at = 0; at + 4 <= list.Size(); at += 4)
        {
            std::uint32_t word;
            std::memcpy(&word, bytes + at, 4);
            if (word == kGfxCmdSetViewportRect && seen++ == n)
                return at + 4;
        }
        return 0;
    }

    ViewportDevice* m_Backend = nullptr;
    std::unique_ptr<GfxDeviceClient, ClientDeleter> m_Client;
    ShaderPropertySheet* m_Sheet = nullptr;
};
} // namespace

TEST_P(DisplayListTest, ARecordedListRunsOnceAtOnceAndAgainOnEveryCall)
{
    bool valid = false;
    ThreadedDisplayList* list = Record({1, 2}, &valid);
    ASSERT_TRUE(valid);
    ASSERT_NE(list, nullptr);
    list->Call(m_Sheet);
    list->Call(m_Sheet);
    m_Client->FinishCommands();
    EXPECT_EQ(m_Backend->Xs(), (std::vector<int>{1, 2, 1, 2, 1, 2}));
    list->Release(kMemGfxDevice);
}

TEST_P(DisplayListTest, AnInvalidRecordingStillRunsOnceAndGivesNoList)
{
    bool valid = true;
    ThreadedDisplayList* list = Record({5}, &valid, true);
    EXPECT_FALSE(valid);
    EXPECT_EQ(list, nullptr);
    m_Client->FinishCommands();
    EXPECT_EQ(m_Backend->Xs(), (std::vector<int>{5}));
}

TEST_P(DisplayListTest, EachCallPlaysWithItsOwnValues)
{
    ThreadedDisplayList* list = Record({0});
    ASSERT_NE(list, nullptr);
    m_Client->FinishCommands(); // the list's first play is over before its bytes change
    // A buffer value of the sheet patched over the viewport's x.
    DisplayListPatches patches;
    DisplayListPatch patch;
    patch.dataOffset = ViewportXOffset(*list, 0);
    ASSERT_NE(patch.dataOffset, 0u);
    patch.name = 4242;
    patches.Add(kDisplayListPatchBuffer, patch);
    ASSERT_TRUE(list->SetContents(list->Bytes(), list->Size(), patches));
    m_Sheet->SetBufferValue(4242, 42);
    list->Call(m_Sheet);
    m_Sheet->SetBufferValue(4242, 43);
    list->Call(m_Sheet);
    // Dropping the caller's reference while the calls may still be queued.
    list->Release(kMemGfxDevice);
    m_Client->FinishCommands();
    EXPECT_EQ(m_Backend->Xs(), (std::vector<int>{0, 42, 43}));
}

TEST_P(DisplayListTest, NestedListsReturnToTheStreamTheyWereCalledFrom)
{
    ThreadedDisplayList* inner = Record({3});
    ASSERT_TRUE(m_Client->StartDisplayListRecording());
    m_Client->SetViewportRect({2, 0, 8, 8});
    inner->Call(m_Sheet);
    m_Client->SetViewportRect({4, 0, 8, 8});
    GfxDisplayList* middle = nullptr;
    ASSERT_TRUE(m_Client->FinishDisplayListRecording(&middle, m_Sheet));
    ASSERT_TRUE(m_Client->StartDisplayListRecording());
    m_Client->SetViewportRect({1, 0, 8, 8});
    middle->Call(m_Sheet);
    m_Client->SetViewportRect({5, 0, 8, 8});
    GfxDisplayList* outer = nullptr;
    ASSERT_TRUE(m_Client->FinishDisplayListRecording(&outer, m_Sheet));
    m_Client->FinishCommands();
    const std::size_t before = m_Backend->Xs().size();
    outer->Call(m_Sheet);
    m_Client->SetViewportRect({6, 0, 8, 8});
    m_Client->FinishCommands();
    const std::vector<int> xs = m_Backend->Xs();
    EXPECT_EQ(std::vector<int>(xs.begin() + std::ptrdiff_t(before), xs.end()),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (GfxDisplayList* list : {static_cast<GfxDisplayList*>(inner), middle, outer})
        list->Release(kMemGfxDevice);
}

TEST_P(DisplayListTest, RecordingsReuseTheStreamAndRestoreTheLiveStageFlags)
{
    ThreadedDisplayList* first = Record({1, 2, 3});
    ThreadedDisplayList* second = Record({4});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_LT(second->Size(), first->Size());
    EXPECT_EQ(ViewportXOffset(*second, 1), 0u) << "only its own viewport";
    EXPECT_FALSE(m_Client->IsProgramStageActive(kShaderStageVertex));
    first->Release(kMemGfxDevice);
    second->Release(kMemGfxDevice);
}

INSTANTIATE_TEST_SUITE_P(ThreadedAndForwarding, DisplayListTest, ::testing::Bool());

namespace
{
class TestProgram : public GpuProgram
{
};
} // namespace

TEST_P(DisplayListTest, ProgramValuesNotFromTheDrawSheetArePatchedFromTheCallersSheet)
{
    GpuProgramParameters layout;
    layout.AddVectorParam("_ListTestColor", 0, 0, 0, 4, -1, nullptr);
    layout.AddMatrixParamDefault("_ListTestMatrix", 1, 0, 0, 4, 4, -1, nullptr);
    layout.ComputeValueStreamSize();
    TestProgram vertex;
    GpuProgram* programs[kShaderStageCount] = {&vertex};
    const GpuProgramParameters* layouts[kShaderStageCount] = {&layout};
    ShaderPropertySheet* drawSheet = new ShaderPropertySheet(kMemShader);

    ASSERT_TRUE(m_Client->StartDisplayListRecording());
    m_Client->SetShadersMainThread(programs, layouts, drawSheet);
    GfxDisplayList* recorded = nullptr;
    ASSERT_TRUE(m_Client->FinishDisplayListRecording(&recorded, m_Sheet));
    auto* list = static_cast<ThreadedDisplayList*>(recorded);
    EXPECT_TRUE(m_Client->IsProgramStageActive(kShaderStageVertex)) << "the list's last binding";
    ASSERT_EQ(list->Patches().Patches(kDisplayListPatchVector).size(), 1u);
    ASSERT_EQ(list->Patches().Patches(kDisplayListPatchMatrix).size(), 1u);

    m_Sheet->SetVectorValue(PropertyIdForName("_ListTestColor"), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    list->Call(m_Sheet);
    m_Client->FinishCommands();
    Vector4f color;
    std::memcpy(&color, list->Bytes() + list->Patches().Patches(kDisplayListPatchVector)[0].dataOffset, 16);
    EXPECT_EQ(color, Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    Matrix4x4f matrix;
    std::memcpy(&matrix, list->Bytes() + list->Patches().Patches(kDisplayListPatchMatrix)[0].dataOffset, 64);
    EXPECT_EQ(std::memcmp(&matrix, &Matrix4x4f::identity, 64), 0) << "absent: the identity";
    list->Release(kMemGfxDevice);
    drawSheet->Release();
}
