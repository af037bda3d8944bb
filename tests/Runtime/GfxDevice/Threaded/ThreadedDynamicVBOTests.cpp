#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// The back end's streaming buffer, noting what reaches it.
class NotingVBO : public DynamicVBO
{
public:
    bool ReserveChunk(std::uint32_t stride, std::uint32_t vertices, std::uint32_t indices,
                      GfxPrimitiveType, DynamicVBOChunkHandle& chunk) override
    {
        m_VertexBytes.assign(std::size_t(stride) * vertices, 0);
        m_IndexBytes.assign(std::size_t(indices) * 2, 0);
        chunk.vertexWritePointer = m_VertexBytes.data();
        chunk.indexWritePointer = indices != 0 ? m_IndexBytes.data() : nullptr;
        chunk.chunkId = m_NextId++;
        Note("reserve " + std::to_string(stride) + " " + std::to_string(vertices) + " " +
             std::to_string(indices));
        return true;
    }
    void CommitChunk(DynamicVBOChunkHandle&, std::uint32_t vertices, std::uint32_t indices) override
    {
        // The first vertex byte and the last byte of the used indices.
        const std::size_t lastIndexByte = std::size_t(indices) * 2;
        Note("end " + std::to_string(vertices) + " " + std::to_string(indices) + " first " +
             std::to_string(m_VertexBytes.empty() ? -1 : m_VertexBytes[0]) + " last index byte " +
             std::to_string(lastIndexByte == 0 || lastIndexByte > m_IndexBytes.size()
                                ? -1
                                : m_IndexBytes[lastIndexByte - 1]));
    }
    void DrawChunk(const DynamicVBOChunkHandle&, std::uint32_t, std::uint32_t, VertexDeclaration*,
                   const DynamicVBODrawParams*, int paramCount) override
    {
        Note("draw " + std::to_string(paramCount));
    }
    void BeginFrameRegion(std::uint32_t) override {}
    void* AllocateVertexSpace(std::uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void* AllocateIndexSpace(std::uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void DrawChunkRanges(const DynamicVBOChunkHandle&, std::uint32_t, std::uint32_t,
                         VertexDeclaration*, const DrawBufferRange*, int, std::uint32_t) override
    {
    }
    void EndChunkWrite(DynamicVBOChunkHandle&, std::uint32_t, std::uint32_t) override {}

    void Note(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Lines.push_back(line);
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Lines;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
    std::vector<std::uint8_t> m_VertexBytes;
    std::vector<std::uint8_t> m_IndexBytes;
    std::uint32_t m_NextId = 0;
};

class VBODevice : public GfxDeviceNull
{
public:
    DynamicVBO* MakeDynamicVBO() override { return vbo = new NotingVBO(); }
    bool IsDeviceUsable() const override { return usable.load(); }
    NotingVBO* vbo = nullptr;
    std::atomic<bool> usable{true};
};

struct ClientDeleter
{
    void operator()(GfxDeviceClient* client) const { delete client; }
};

class ThreadedDynamicVBOTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        m_Backend = new VBODevice();
        ScopedLogCapture quiet;
        m_Client.reset(CreateGfxDeviceClientFor(m_Backend, GetParam() ? kGfxCreateThreaded : 0u));
        m_Buffer = m_Client->AcquireDynamicVBO();
    }
    void TearDown() override
    {
        m_Client.reset();
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    }
    std::vector<std::string> BackendLines()
    {
        m_Client->FinishCommands();
        m_Backend->AcquireDynamicVBO();
        return m_Backend->vbo != nullptr ? m_Backend->vbo->Lines() : std::vector<std::string>{};
    }

    VBODevice* m_Backend = nullptr;
    std::unique_ptr<GfxDeviceClient, ClientDeleter> m_Client;
    DynamicVBO* m_Buffer = nullptr;
};
} // namespace

TEST_P(ThreadedDynamicVBOTest, WrittenVerticesAndIndicesReachTheBackEndBuffer)
{
    EXPECT_NE(dynamic_cast<ThreadedDynamicVBO*>(m_Buffer), nullptr);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(m_Buffer->ReserveChunk(32, 100, 150, kPrimitiveTriangles, chunk));
    ASSERT_NE(chunk.vertexWritePointer, nullptr);
    ASSERT_NE(chunk.indexWritePointer, nullptr);
    static_cast<std::uint8_t*>(chunk.vertexWritePointer)[0] = 7;
    static_cast<std::uint16_t*>(chunk.indexWritePointer)[89] = 0x0900;
    m_Buffer->CommitChunk(chunk, 60, 90);
    m_Buffer->DrawChunk(chunk, 1, 1, nullptr);
    // Without a render thread the calls go straight through; with one the upload carries the
    // 60 x 32 = 1920 vertex bytes and 180 index bytes written, and the render thread reserves
    // just that. The draw without ranges sends none.
    const std::string reserve = GetParam() ? "reserve 32 60 90" : "reserve 32 100 150";
    EXPECT_EQ(BackendLines(), (std::vector<std::string>{reserve, "end 60 90 first 7 last index byte 9", "draw 0"}));
}

TEST_P(ThreadedDynamicVBOTest, EmptyChunksSendNothing)
{
    DynamicVBOChunkHandle chunk;
    EXPECT_TRUE(m_Buffer->ReserveChunk(16, 0, 0, kPrimitiveTriangles, chunk));
    if (GetParam())
    {
        EXPECT_EQ(chunk.vertexWritePointer, nullptr);
        EXPECT_EQ(chunk.indexWritePointer, nullptr);
    }
    m_Buffer->CommitChunk(chunk, 0, 0);
    m_Buffer->DrawChunk(chunk, 1, 1, nullptr);
    const std::vector<std::string> lines = BackendLines();
    if (GetParam())
        EXPECT_TRUE(lines.empty());
}
INSTANTIATE_TEST_SUITE_P(ThreadedAndForwarding, ThreadedDynamicVBOTest, ::testing::Bool());

TEST(ThreadedDynamicVBOUnusable, TheStreamMovesPastTheBytesOfAnUploadThatIsDropped)
{
    auto* backend = new VBODevice();
    std::unique_ptr<GfxDeviceClient, ClientDeleter> client;
    {
        ScopedLogCapture quiet;
        client.reset(CreateGfxDeviceClientFor(backend, kGfxCreateThreaded));
    }
    DynamicVBO* buffer = client->AcquireDynamicVBO();
    backend->usable = false;
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(buffer->ReserveChunk(4, 5000, 0, kPrimitiveTriangles, chunk)); // 20000 bytes
    buffer->CommitChunk(chunk, 5000, 0);
    client->FinishCommands();
    backend->usable = true;
    ASSERT_TRUE(buffer->ReserveChunk(4, 3, 0, kPrimitiveTriangles, chunk));
    static_cast<std::uint8_t*>(chunk.vertexWritePointer)[0] = 5;
    buffer->CommitChunk(chunk, 3, 0);
    client->FinishCommands();
    backend->AcquireDynamicVBO();
    EXPECT_EQ(backend->vbo->Lines(), (std::vector<std::string>{"reserve 4 3 0", "end 3 0 first 5 last index byte -1"}));
    client.reset();
    SetGfxThreadingMode(kGfxThreadingModeDirect);
}
