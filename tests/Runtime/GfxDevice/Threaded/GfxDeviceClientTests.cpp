#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GeometryJobTasks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/VertexDataDescription.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A back end that notes the operations the worker runs on it, and on which thread; its
// streaming buffer hands out real memory.
class NotingDevice : public RecordingGfxDevice
{
public:
    void Note(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Lines.push_back(line);
        m_Threads.push_back(pthread_self());
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Lines;
    }
    bool AllOnThread(pthread_t thread)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (pthread_t noted : m_Threads)
            if (!pthread_equal(noted, thread))
                return false;
        return true;
    }

    void SetViewportRect(const RectInt& rect) override
    {
        ++viewports;
        if (rect.x != expectedViewport)
            outOfOrder = true;
        ++expectedViewport;
        if (slowEvery != 0 && viewports % slowEvery == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        GfxDeviceNull::SetViewportRect(rect);
    }
    void SetProjectionFlip(bool flip) override
    {
        Note(std::string("SetProjectionFlip ") + (flip ? "1" : "0"));
    }
    void SetSinglePassStereoMode(int mode) override { Note("SetSinglePassStereoMode " + std::to_string(mode)); }
    const DeviceRasterState* MakeRasterStateObject(const GfxRasterState& state) override
    {
        Note("MakeRasterStateObject");
        return GfxDeviceNull::MakeRasterStateObject(state);
    }
    void BindRasterStateObject(const DeviceRasterState* state) override
    {
        Note(state != nullptr ? "BindRasterStateObject made" : "BindRasterStateObject null");
    }
    void ClearTarget(std::uint32_t flags, const float color[4], float depth,
                     std::uint32_t stencil) override
    {
        Note("ClearTarget " + std::to_string(flags) + " " + std::to_string(color[1]) + " " +
             std::to_string(depth) + " " + std::to_string(stencil));
    }
    void PresentBackBuffer() override
    {
        if (presentDelayMs != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(presentDelayMs));
        ++presents;
    }
    void PresentBackBufferWithArg(int argument) override
    {
        Note("PresentBackBufferWithArg " + std::to_string(argument));
        ++presents;
    }
    GfxBuffer* MakeGfxBuffer(const GfxBufferDesc& desc, const void* data) override
    {
        Note("MakeGfxBuffer " + std::to_string(desc.size) + " " +
             (data != nullptr ? std::to_string(static_cast<const std::uint8_t*>(data)[1]) : "-"));
        return GfxDeviceNull::MakeGfxBuffer(desc, data);
    }
    void UnmapGfxBuffer(GfxBuffer* buffer, std::uint32_t offset, std::uint32_t written) override
    {
        Note("UnmapGfxBuffer " + std::to_string(offset) + " " + std::to_string(written));
        GfxDeviceNull::UnmapGfxBuffer(buffer, offset, written);
    }
    GpuProgram* BuildGpuProgram(GpuProgramType type, const GpuProgramSource& source) override
    {
        Note("BuildGpuProgram " + std::string(source.data, source.dataSize));
        return GfxDeviceNull::BuildGpuProgram(type, source);
    }

    std::atomic<int> viewports{0};
    int expectedViewport = 0;
    bool outOfOrder = false;
    int slowEvery = 0;
    int presentDelayMs = 0;
    std::atomic<int> presents{0};

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
    std::vector<pthread_t> m_Threads;
};

// A shared record that notes when its last reference went.
class NotedShared : public ThreadSharedObject
{
public:
    explicit NotedShared(std::atomic<int>& destroyed) : m_Destroyed(destroyed) {}
    ~NotedShared() override { ++m_Destroyed; }

private:
    std::atomic<int>& m_Destroyed;
};

struct ClientDeleter
{
    void operator()(GfxDeviceClient* client) const { delete client; }
};

class GfxDeviceClientTest : public ::testing::TestWithParam<bool>
{
protected:
    void Start(bool threaded, std::uint32_t ringSize = GfxDeviceClient::kLiveStreamSize)
    {
        m_Backend = new NotingDevice();
        ScopedLogCapture quiet;
        m_Client.reset(CreateGfxDeviceClientFor(m_Backend, threaded ? kGfxCreateThreaded : 0u,
                                                ringSize));
    }
    void TearDown() override
    {
        m_Client.reset();
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    }

    NotingDevice* m_Backend = nullptr;
    std::unique_ptr<GfxDeviceClient, ClientDeleter> m_Client;
};
} // namespace

TEST_P(GfxDeviceClientTest, RecordedOperationsReachTheBackEndInOrderOnTheRenderThread)
{
    const bool threaded = GetParam();
    Start(threaded);
    GfxDeviceClient& client = *m_Client;
    EXPECT_FALSE(client.IsScissorOn()) << "no scissor call yet";
    client.SetProjectionFlip(true);
    client.SetProjectionFlip(true);
    client.SetSinglePassStereoMode(0);
    client.SetSinglePassStereoMode(2);
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    const DeviceRasterState* first = client.MakeRasterStateObject(raster);
    EXPECT_EQ(client.MakeRasterStateObject(raster), first) << "one record per description";
    GfxRasterState other = raster;
    other.depthBias = 1;
    EXPECT_NE(client.MakeRasterStateObject(other), first);
    client.BindRasterStateObject(first);
    const float colour[4] = {0.0f, 0.5f, 0.0f, 1.0f};
    client.ClearTarget(kGfxClearAll, colour, 1.0f, 3);
    client.PresentBackBufferWithArg(0);
    client.FinishCommands();

    const std::vector<std::string> expected = {
        "SetProjectionFlip 1",   "SetSinglePassStereoMode 2", "MakeRasterStateObject",
        "MakeRasterStateObject", "BindRasterStateObject made", "ClearTarget 7 0.500000 1.000000 3",
        "PresentBackBufferWithArg 0"};
    EXPECT_EQ(m_Backend->Lines(), expected);
    if (threaded)
        EXPECT_FALSE(m_Backend->AllOnThread(pthread_self())) << "the render thread executes them";
    else
        EXPECT_TRUE(m_Backend->AllOnThread(pthread_self()));
}

INSTANTIATE_TEST_SUITE_P(ThreadedAndForwarding, GfxDeviceClientTest, ::testing::Bool());

TEST_F(GfxDeviceClientTest, AFullRingBlocksTheWriterAndDropsNothing)
{
    Start(true, 64 * 1024);
    m_Backend->slowEvery = 2000;
    constexpr int kCommands = 60000; // about 1.2 MB of commands through a 64 KiB ring
    for (int i = 0; i < kCommands; ++i)
        m_Client->SetViewportRect({i, 0, 1, 1});
    m_Client->FinishCommands();
    EXPECT_EQ(m_Backend->viewports.load(), kCommands);
    EXPECT_FALSE(m_Backend->outOfOrder);
}

TEST_F(GfxDeviceClientTest, TheMainThreadRunsAtMostOnePresentAheadOfASlowRenderThread)
{
    Start(true);
    m_Backend->presentDelayMs = 20;
    for (int frame = 0; frame < 5; ++frame)
    {
        m_Client->OpenFrame();
        // Every present but the one just recorded has been executed.
        EXPECT_GE(m_Backend->presents.load(), frame - 0) << "frame " << frame;
        m_Client->CloseFrame();
        m_Client->PresentBackBuffer();
        EXPECT_TRUE(m_Client->IsPresentPending());
    }
    m_Client->FinishCommands();
    EXPECT_EQ(m_Backend->presents.load(), 5);
}

TEST_F(GfxDeviceClientTest, CpuFencesCountPastTheLargestIdWithoutZero)
{
    Start(true);
    EXPECT_EQ(m_Client->PlaceCpuFence(), 1u);
    EXPECT_EQ(m_Client->NextCpuFenceValue(), 2u);
    m_Client->WaitForCpuFence(1);
    {
        ScopedLogCapture capture;
        m_Client->WaitForCpuFence(2);
        EXPECT_TRUE(capture.Contains("CPU fence is invalid or very old!"));
    }
    EXPECT_GE(m_Client->GetWorker()->PassedFenceCount(), 1u);
}

TEST_F(GfxDeviceClientTest, AClientWithoutARenderThreadPlacesNoFences)
{
    Start(false);
    EXPECT_EQ(m_Client->PlaceCpuFence(), 0u);
    m_Client->WaitForCpuFence(5);
}

TEST_F(GfxDeviceClientTest, HoldingTheContextForwardsOnTheMainThread)
{
    Start(true);
    m_Client->AcquireContextOwnership();
    m_Client->AcquireContextOwnership();
    EXPECT_FALSE(m_Client->IsSerializing());
    m_Client->SetProjectionFlip(true);
    m_Client->ReleaseContextOwnership();
    EXPECT_FALSE(m_Client->IsSerializing()) << "only the outer release gives the context back";
    m_Client->ReleaseContextOwnership();
    EXPECT_TRUE(m_Client->IsSerializing());
    EXPECT_TRUE(m_Backend->AllOnThread(pthread_self()));
    EXPECT_EQ(m_Backend->Lines().size(), 1u);
}

TEST_F(GfxDeviceClientTest, ProgramsAreBuiltOnTheRenderThreadAndReturned)
{
    Start(true);
    GpuProgramSource source;
    source.data = "text";
    source.dataSize = 4;
    ScopedLogCapture quiet; // the null device knows no program types
    GpuProgram* program = m_Client->BuildGpuProgram(static_cast<GpuProgramType>(0), source);
    m_Client->ReleaseGpuProgram(program);
    m_Client->FinishCommands();
    EXPECT_EQ(m_Backend->Lines(), std::vector<std::string>{"BuildGpuProgram text"});
    EXPECT_FALSE(m_Backend->AllOnThread(pthread_self()));
}

TEST_F(GfxDeviceClientTest, BuffersTravelWithTheirDataAndRangeWritesAreChecked)
{
    Start(true);
    std::uint8_t data[16] = {0, 42};
    GfxBufferDesc desc;
    desc.size = sizeof data;
    GfxBuffer* buffer = m_Client->MakeGfxBuffer(desc, data);
    data[1] = 0; // the stream carries its own copy
    auto* write = static_cast<std::uint8_t*>(m_Client->BeginBufferWrite(buffer, 0, 0));
    ASSERT_NE(write, nullptr);
    write[0] = 7;
    m_Client->UnmapGfxBuffer(buffer, 0, 16);
    // A staged write that claims more than the buffer holds is refused on the render thread.
    m_Client->BeginBufferWrite(buffer, 8, 8);
    ScopedLogCapture capture;
    m_Client->UnmapGfxBuffer(buffer, 0, 16);
    m_Client->DestroyGfxBuffer(buffer);
    m_Client->FinishCommands();
    EXPECT_TRUE(capture.Contains("Illegal offset/size in BeginBufferWrite()"));
    EXPECT_EQ(m_Backend->Lines(),
              (std::vector<std::string>{"MakeGfxBuffer 16 42", "UnmapGfxBuffer 0 16"}));
}

TEST_F(GfxDeviceClientTest, SharedRecordsAreFreedByWhicheverSideDropsTheLastReference)
{
    Start(true);
    std::atomic<int> destroyed{0};
    auto* renderLast = new NotedShared(destroyed);
    m_Client->ReleaseSharedData(renderLast);
    m_Client->FinishCommands();
    EXPECT_EQ(destroyed.load(), 1) << "the render thread dropped the only reference";

    auto* mainLast = new NotedShared(destroyed);
    mainLast->Retain();
    m_Client->ReleaseSharedData(mainLast);
    m_Client->FinishCommands();
    EXPECT_EQ(destroyed.load(), 1);
    mainLast->Release();
    EXPECT_EQ(destroyed.load(), 2);
}

TEST_F(GfxDeviceClientTest, AnUnhandledIdInTheRangeIsReportedAndTheNextCommandRuns)
{
    Start(true);
    ScopedLogCapture capture;
    ThreadedStreamBuffer& stream = *m_Client->GetCurrentStream();
    GfxStream::Write<std::uint32_t>(stream, 10021);
    m_Client->SetProjectionFlip(true);
    m_Client->FinishCommands();
    EXPECT_TRUE(capture.Contains("Gfx command not handled: 10021 (Last command: "));
    EXPECT_EQ(m_Backend->Lines(), std::vector<std::string>{"SetProjectionFlip 1"});
    EXPECT_TRUE(m_Client->IsDeviceUsable());
}

TEST_F(GfxDeviceClientTest, AnIdOutsideTheRangeStopsTheWorkerAndEveryWaitAnswersFailure)
{
    Start(true, 64 * 1024);
    ScopedLogCapture capture;
    ThreadedStreamBuffer& stream = *m_Client->GetCurrentStream();
    GfxStream::Write<std::uint32_t>(stream, 77);
    m_Client->SetProjectionFlip(true);
    m_Client->FinishCommands();
    EXPECT_EQ(capture.Count(), 1u) << "logged once";
    EXPECT_TRUE(capture.Contains("Gfx command not handled: 77"));
    EXPECT_FALSE(m_Client->IsDeviceUsable());
    std::uint8_t pixel[4] = {};
    EXPECT_FALSE(m_Client->CaptureBackBufferPixels(0, 0, 1, 1, pixel));
    m_Client->PresentBackBuffer();
    m_Client->OpenFrame();
    m_Client->PresentBackBuffer();
    m_Client->OpenFrame();
    EXPECT_EQ(m_Client->PlaceCpuFence(), 1u);
    m_Client->WaitForCpuFence(1);
    for (int i = 0; i < 100000; ++i) // more than the ring holds: the stopped reader drains it
        m_Client->SetViewportRect({i, 0, 1, 1});
    EXPECT_TRUE(m_Backend->Lines().empty()) << "nothing after the damage ran";
    EXPECT_EQ(m_Backend->viewports.load(), 0);
}

TEST(GfxDeviceClientCreationTest, ARendererWithoutABackEndGivesNoDeviceAndNoThreading)
{
    ScopedLogCapture quiet;
    EXPECT_EQ(CreateGfxDevice(static_cast<GfxDeviceRenderer>(99), kGfxCreateThreaded), nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingModeDirect);
}

TEST_F(GfxDeviceClientTest, SurfaceRecordsAnswerFromTheClientAndReportMismatchedTargets)
{
    Start(true);
    GfxDeviceClient& client = *m_Client;
    RenderSurfaceBase* color =
        client.MakeColorSurface(client.AllocateTextureId(), 256, 256, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* depth =
        client.MakeDepthSurface(client.AllocateTextureId(), 128, 128, 1, 1, kTexDim2D, 0, 0);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    {
        ScopedLogCapture capture;
        client.BindRenderTargets(setup);
        EXPECT_EQ(capture.Count(), 1u);
        EXPECT_TRUE(
            capture.Contains("Dimensions of color surface does not match dimensions of depth surface"));
    }
    EXPECT_EQ(client.ActiveColorSurfaceAt(0), color);
    EXPECT_EQ(client.ActiveDepthSurface(), depth);
    EXPECT_EQ(client.ActiveSurfaceWidth(), 256);
    client.FinishCommands();
    // A record whose own width is not known answers its back-end record's.
    AsClientSurface(color)->width = 0;
    AsClientSurface(color)->backend->width = 64;
    EXPECT_EQ(client.ActiveSurfaceWidth(), 64);
    client.DiscardSurfaceContents(nullptr);

    RenderTargetSetup backBuffer;
    backBuffer.color[0] = client.BackBufferColorSurface();
    backBuffer.depth = client.BackBufferDepthSurface();
    backBuffer.colorCount = 1;
    client.BindRenderTargets(backBuffer);
    EXPECT_TRUE(client.ActiveSurfaceIsBackBuffer());
    client.DropRenderSurface(color);
    client.DropRenderSurface(depth);
    client.FinishCommands();
}

TEST_F(GfxDeviceClientTest, TwoPresentsBeforeTheNextFrameAreWaitedForOnce)
{
    Start(true);
    m_Backend->presentDelayMs = 5;
    m_Client->PresentBackBuffer();
    m_Client->PresentBackBuffer();
    m_Client->OpenFrame();
    EXPECT_FALSE(m_Client->IsPresentPending());
    EXPECT_GE(m_Backend->presents.load(), 1);
    m_Client->CloseFrame();
    m_Client->PresentBackBuffer();
    m_Client->OpenFrame(); // would wait for ever on a second signal of the earlier pair
    m_Client->FinishCommands();
    EXPECT_EQ(m_Backend->presents.load(), 3);
    EXPECT_EQ(m_Client->GetPresentCount(), 3);
}

namespace
{
struct OneFill
{
    GeometryBufferFillJob job;
    GeometryBufferFillOutput output;
};

void FillSevens(void* data, unsigned)
{
    auto* fill = static_cast<OneFill*>(data);
    std::memset(fill->output.vertices, 7, fill->output.vertexSize);
}
} // namespace

TEST_P(GfxDeviceClientTest, BufferFillJobsReachTheBackEndBufferAndEndOnTheClientsHandle)
{
    Start(GetParam());
    GfxBufferDesc desc;
    desc.size = 16;
    GfxBuffer* buffer = m_Client->MakeGfxBuffer(desc, nullptr);
    OneFill fill;
    fill.job.handle = m_Client->GetGeometryJobTasks().AllocateHandle();
    fill.job.output = &fill.output;
    fill.job.vertexBuffer = buffer;
    fill.job.vertexSize = 16;
    m_Client->ScheduleVertexBufferFillJobs(&FillSevens, &fill.job, 1);
    m_Client->WaitGeometryFillJob(fill.job.handle);
    m_Client->WaitGeometryFillJob(fill.job.handle); // a freed handle ends nothing twice
    m_Client->WaitAllGeometryFillJobs();
    m_Client->DestroyGfxBuffer(buffer);
    m_Client->FinishCommands();
    EXPECT_EQ(m_Backend->Lines(),
              (std::vector<std::string>{"MakeGfxBuffer 16 -", "UnmapGfxBuffer 0 16"}));
}

TEST_P(GfxDeviceClientTest, ADynamicBatchTakesCopiesOfItsMeshes)
{
    Start(GetParam());
    std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::vector<std::uint16_t> indices = {0, 1, 2};
    VertexDataDescription mesh;
    mesh.channels.channels[0] = {0, 0, 0, 3};
    mesh.streams[0] = {1u, 0u, 12u};
    mesh.data = reinterpret_cast<const std::uint8_t*>(positions.data());
    mesh.dataSize = static_cast<std::uint32_t>(positions.size() * sizeof(float));
    mesh.vertexCount = 3;
    Matrix4x4f identity;
    identity.SetIdentity();
    ASSERT_TRUE(m_Client->OpenDynamicBatch(1u, 1u, 12, nullptr, 16, 16, kPrimitiveTriangles));
    m_Client->AppendToDynamicBatch(identity, mesh, 0, 3, indices.data(), 3, 0, 0);
    positions.assign(positions.size(), -1.0f); // the caller's mesh changes at once
    indices.assign(indices.size(), 0xFFFF);
    m_Client->AppendToDynamicBatch(identity, mesh, 0, 3, indices.data(), 0, 0, 0);
    m_Client->CloseDynamicBatch(0);
    m_Client->FinishCommands();
    const GfxDeviceStats::DrawStats& stats = m_Backend->GetFrameStats().GetDrawStats();
    EXPECT_EQ(stats.dynamicBatches, 1);
    EXPECT_EQ(stats.dynamicBatchedMeshes, 2);
    EXPECT_EQ(stats.dynamicBatchedVertices, 6);
}
