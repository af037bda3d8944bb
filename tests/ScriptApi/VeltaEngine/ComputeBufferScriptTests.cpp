#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "ScriptApi/VeltaEngine/Graphics.h"
#include "ScriptApi/VeltaEngine/ComputeBuffer.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <cstring>
#include <map>
#include <vector>

// The ComputeBuffer script class owns a native buffer from construction to its release; the
// device sees the buffer made, written and dropped.
namespace
{
using Quenix::Ref;
using ScriptBuffer = VeltaEngine::ComputeBuffer;

class RecordingDevice final : public GfxDeviceNull
{
public:
    void MakeComputeBuffer(ComputeBufferID buffer, std::uint32_t count, std::uint32_t stride,
                           std::uint32_t flags) override
    {
        made[buffer] = {count, stride, flags};
    }
    void DropComputeBuffer(ComputeBufferID buffer) override { made.erase(buffer); }
    void BindRandomWriteBuffer(int index, ComputeBufferID buffer) override { bound[index] = buffer; }
    void SetComputeBufferCounter(ComputeBufferID buffer, std::uint32_t value) override { counters[buffer] = value; }
    void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argumentsBuffer,
                                std::uint32_t argumentsOffset) override
    {
        indirectDraws.push_back({std::uint32_t(topology), argumentsBuffer, argumentsOffset});
    }
    void WriteComputeBuffer(ComputeBufferID buffer, const void* data, std::uint32_t size) override
    {
        written[buffer].assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    }

    struct Shape
    {
        std::uint32_t count, stride, flags;
    };
    std::map<ComputeBufferID, Shape> made;
    std::map<ComputeBufferID, std::vector<std::uint8_t>> written;
    std::map<int, ComputeBufferID> bound;
    std::map<ComputeBufferID, std::uint32_t> counters;
    struct IndirectDraw
    {
        std::uint32_t topology, buffer, offset;
    };
    std::vector<IndirectDraw> indirectDraws;
};

class ComputeBufferScriptTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxRandomWriteTargets = 4;
        GetGraphicsCaps().hasInstancing = true;
        GetGraphicsCaps().hasComputeShaders = true;
        SetGfxDevice(&m_Device);
        ScriptingBridgeTest::SetUp();
    }
    void TearDown() override
    {
        ScriptingBridgeTest::TearDown();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    static ComputeBufferID IdOf(const Ref<ScriptBuffer>& buffer)
    {
        return static_cast<const ComputeBuffer*>(buffer->NativeRecord())->GetBufferId();
    }

    RecordingDevice m_Device;
    GraphicsCaps m_SavedCaps;
};

TEST_F(ComputeBufferScriptTest, ABufferIsMadeWrittenAndReleasedOnTheDevice)
{
    Ref<ScriptBuffer> buffer = ScriptBuffer::Create(4, 8, VeltaEngine::ComputeBufferType::Append);
    ASSERT_NE(buffer->NativeRecord(), nullptr);
    EXPECT_EQ(ScriptingObjectFirstField<void*>(buffer.Get()), buffer->NativeRecord());
    const ComputeBufferID id = IdOf(buffer);
    ASSERT_EQ(m_Device.made.count(id), 1u);
    EXPECT_EQ(m_Device.made[id].count, 4u);
    EXPECT_EQ(m_Device.made[id].stride, 8u);
    EXPECT_EQ(m_Device.made[id].flags, 2u);

    // The elements' own size sets the byte count: three doubles are 24 bytes.
    buffer->SetData(Quenix::Array<double>::Of({1.0, 2.0, 3.0}));
    ASSERT_EQ(m_Device.written[id].size(), 24u);
    double last = 0;
    std::memcpy(&last, m_Device.written[id].data() + 16, sizeof last);
    EXPECT_EQ(last, 3.0);
    EXPECT_EQ(RaisedBy([&] { buffer->SetData(Quenix::Array<float>()); }).first, "NullReferenceException");

    buffer->Release();
    EXPECT_EQ(buffer->NativeRecord(), nullptr);
    EXPECT_EQ(m_Device.made.count(id), 0u);
    // Released, the buffer has no record to write to.
    const auto raised = RaisedBy([&] { buffer->SetData(Quenix::Array<float>::Of({1.0f})); });
    EXPECT_EQ(raised.first, "NullReferenceException");
    EXPECT_EQ(raised.second, "GetRef");
    // Copying a count with a side missing does nothing.
    ScriptBuffer::CopyCount(buffer, nullptr, 0);
}

TEST_F(ComputeBufferScriptTest, BadShapesAreRefusedBeforeAnythingIsMade)
{
    struct Case
    {
        std::int32_t count, stride;
        const char* parameter;
    };
    for (const Case& c : {Case{0, 4, "count"}, Case{-3, 4, "count"}, Case{2, -1, "stride"}})
    {
        EXPECT_EQ(RaisedBy([&] { ScriptBuffer::Create(c.count, c.stride); }).first, "ArgumentException")
            << c.parameter;
    }
    EXPECT_TRUE(m_Device.made.empty());
}

TEST_F(ComputeBufferScriptTest, ABufferLeftToTheCollectorIsReportedNotReleased)
{
    ComputeBuffer* record = nullptr;
    ComputeBufferID id = 0;
    {
        Ref<ScriptBuffer> buffer = ScriptBuffer::Create(2, 4);
        record = static_cast<ComputeBuffer*>(buffer->NativeRecord());
        id = IdOf(buffer);
        Logged().clear();
    }
    ASSERT_FALSE(Logged().empty());
    EXPECT_NE(Logged()[0].text.find("GarbageCollector disposing of ComputeBuffer"), std::string::npos);
    EXPECT_EQ(m_Device.made.count(id), 1u);
    delete record;
}
TEST_F(ComputeBufferScriptTest, RandomWriteTargetsTakeLiveBuffersAtIndicesTheDeviceHas)
{
    using VeltaEngine::Graphics;
    Ref<ScriptBuffer> counted = ScriptBuffer::Create(8, 4, VeltaEngine::ComputeBufferType::Counter);
    const ComputeBufferID id = IdOf(counted);
    m_Device.counters[id] = 7;
    Graphics::SetRandomWriteTarget(1, counted, true);
    EXPECT_EQ(m_Device.bound[1], id);
    EXPECT_EQ(m_Device.counters[id], 7u);
    Graphics::SetRandomWriteTarget(3, counted);
    EXPECT_EQ(m_Device.bound[3], id);
    EXPECT_EQ(m_Device.counters[id], 0u);

    Ref<ScriptBuffer> released = ScriptBuffer::Create(1, 4);
    released->Release();
    struct Case
    {
        std::int32_t index;
        Ref<ScriptBuffer> buffer;
        const char* exception;
        const char* message;
    };
    const Case cases[] = {
        {0, Ref<ScriptBuffer>(), "ArgumentNullException", nullptr},
        {0, released, "ObjectDisposedException", nullptr},
        {-1, counted, "IndexOutOfRangeException", "index must be positive"},
        {4, counted, "IndexOutOfRangeException", "index (4) must be less than the number of random write targets (4)"},
    };
    for (const Case& c : cases)
    {
        const auto raised = RaisedBy([&] { Graphics::SetRandomWriteTarget(c.index, c.buffer); });
        EXPECT_EQ(raised.first, c.exception) << c.index;
        if (c.message != nullptr)
            EXPECT_EQ(raised.second, c.message);
    }
    EXPECT_EQ(m_Device.bound.size(), 2u);
    counted->Release();
}
TEST_F(ComputeBufferScriptTest, IndirectDrawsTakeTheirArgumentsFromALiveBuffer)
{
    using VeltaEngine::Graphics;
    Ref<ScriptBuffer> arguments = ScriptBuffer::Create(4, 4, VeltaEngine::ComputeBufferType::IndirectArguments);
    Graphics::DrawProceduralIndirect(VeltaEngine::MeshTopology::Lines, arguments, 16);
    ASSERT_EQ(m_Device.indirectDraws.size(), 1u);
    EXPECT_EQ(m_Device.indirectDraws[0].topology, 3u);
    EXPECT_EQ(m_Device.indirectDraws[0].buffer, IdOf(arguments));
    EXPECT_EQ(m_Device.indirectDraws[0].offset, 16u);

    arguments->Release();
    for (const Ref<ScriptBuffer>& missing : {arguments, Ref<ScriptBuffer>()})
    {
        Logged().clear();
        Graphics::DrawProceduralIndirect(VeltaEngine::MeshTopology::Triangles, missing);
        ASSERT_EQ(Logged().size(), 1u);
        EXPECT_EQ(Logged()[0].text, "Graphics.DrawProceduralIndirect with null buffer\n");
    }
    EXPECT_EQ(m_Device.indirectDraws.size(), 1u);
}
} // namespace
