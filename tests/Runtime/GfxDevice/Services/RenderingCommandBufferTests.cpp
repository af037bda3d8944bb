#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStackRenderingState.h"
#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
using Calls = std::vector<std::string>;
using Buffer = RenderingCommandBuffer;

// Appends records in the stream layout: each at a 4-byte boundary, pointers 8-byte aligned.
class Recorder
{
public:
    explicit Recorder(Buffer& buffer) : m_Stream(buffer.Stream()) {}

    Recorder& Begin(std::uint32_t id)
    {
        Pad(4);
        Put(id);
        return *this;
    }
    template <class T>
    Recorder& Put(const T& value)
    {
        const size_t at = m_Stream.size();
        m_Stream.Resize(at + sizeof(T));
        std::memcpy(m_Stream.data() + at, &value, sizeof(T));
        return *this;
    }
    Recorder& Pad(size_t alignment)
    {
        while (m_Stream.size() % alignment != 0)
            m_Stream.PushBack(0);
        return *this;
    }
    Recorder& Matrix(const Matrix4x4f& matrix)
    {
        for (int i = 0; i < 16; ++i)
            Put(matrix[i]);
        return *this;
    }

    Recorder& Viewport(float x, float y, float w, float h)
    {
        return Begin(Buffer::kSetViewport).Put(x).Put(y).Put(w).Put(h);
    }
    Recorder& DepthBias(float bias, float slope)
    {
        return Begin(Buffer::kSetGlobalDepthBias).Put(bias).Put(slope);
    }

private:
    dynamic_array<std::uint8_t>& m_Stream;
};

Matrix4x4f Scale(float s)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix[0] = matrix[5] = matrix[10] = s;
    return matrix;
}

class RenderingCommandBufferTest : public testing::Test
{
protected:
    void TearDown() override { m_Buffer->Release(); }

    RecordingGfxDevice m_Device;
    RenderLoopState m_State;
    Buffer* m_Buffer = new Buffer("camera effects");
    Recorder m_Recorder{*m_Buffer};
};

TEST_F(RenderingCommandBufferTest, AnEmptyStreamChangesNothing)
{
    m_Device.StoreViewMatrix(Scale(2.0f));
    m_Device.TakeCalls();
    m_Buffer->Execute(m_Device, m_State, false);
    EXPECT_TRUE(m_Device.TakeCalls().empty());
    EXPECT_EQ(m_Device.FetchViewMatrix()[0], 2.0f);
    EXPECT_EQ(m_State.commandBufferFlag, 0);
}

TEST_F(RenderingCommandBufferTest, DeviceStateIsRestoredUnlessKept)
{
    m_Device.StoreProjectionMatrix(Scale(3.0f));
    m_Device.StoreViewMatrix(Scale(2.0f));
    m_Device.SetGlobalDepthOffset(0.5f, 0.25f);
    m_Device.TakeCalls();
    m_Recorder.Viewport(0, 0, 320, 200).DepthBias(1.0f, 2.0f);
    m_Recorder.Begin(Buffer::kSetViewProjectionMatrices)
        .Matrix(Scale(5.0f))
        .Matrix(Scale(7.0f))
        .Put(std::uint8_t(1))
        .Put(std::uint8_t(1))
        .Pad(4);
    m_Buffer->Execute(m_Device, m_State, false);
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"SetViewportRect 0 0 320 200",
                                           "SetGlobalDepthOffset 1.000000 2.000000",
                                           "SetGlobalDepthOffset 0.500000 0.250000"}));
    EXPECT_EQ(m_Device.FetchViewMatrix()[0], 2.0f);
    EXPECT_EQ(m_Device.FetchProjectionMatrix()[0], 3.0f);

    m_Buffer->Execute(m_Device, m_State, true);
    EXPECT_EQ(m_Device.FetchViewMatrix()[0], 7.0f);
    EXPECT_EQ(m_Device.FetchProjectionMatrix()[0], 5.0f);
    float bias, slope;
    m_Device.GetGlobalDepthOffset(bias, slope);
    EXPECT_EQ(bias, 1.0f);
}

TEST_F(RenderingCommandBufferTest, ViewportCoordinatesBecomeWholePixelsEvenWhenOutOfRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float x, y, w, h;
        const char* call;
    } const cases[] = {
        {1.9f, -2.9f, 640.5f, 480.0f, "SetViewportRect 1 -2 640 480"},
        {nan, 0.0f, 8.0f, 8.0f, "SetViewportRect 0 0 8 8"},
        {0.0f, 0.0f, 3e9f, -3e9f, "SetViewportRect 0 0 2147483520 -2147483648"},
        {-2147483648.0f, 0.0f, inf, -inf, "SetViewportRect -2147483648 0 2147483520 -2147483648"},
    };
    for (const Case& c : cases)
    {
        m_Buffer->Clear();
        m_Recorder.Viewport(c.x, c.y, c.w, c.h);
        m_Buffer->Execute(m_Device, m_State, true);
        EXPECT_EQ(m_Device.TakeCalls().front(), c.call);
    }
}

TEST_F(RenderingCommandBufferTest, RecordsAppendedAfterARunRunNextTime)
{
    m_Recorder.Viewport(0, 0, 1, 1);
    m_Buffer->Execute(m_Device, m_State, false);
    m_Recorder.Viewport(0, 0, 2, 2);
    m_Device.TakeCalls();
    m_Buffer->Execute(m_Device, m_State, false);
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"SetViewportRect 0 0 1 1", "SetViewportRect 0 0 2 2",
                                           "SetGlobalDepthOffset 0.000000 0.000000"}));
    m_Buffer->Clear();
    m_Recorder.Viewport(0, 0, 3, 3);
    m_Buffer->Execute(m_Device, m_State, false);
    EXPECT_EQ(m_Device.TakeCalls().front(), "SetViewportRect 0 0 3 3");
}

TEST_F(RenderingCommandBufferTest, AnUnknownCommandStopsTheBufferAndIsLoggedOnce)
{
    m_Recorder.Begin(40).Put(0u);
    m_Recorder.Viewport(0, 0, 8, 8);
    ScopedLogCapture capture;
    m_Buffer->Execute(m_Device, m_State, false);
    m_Buffer->Execute(m_Device, m_State, false);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_TRUE(capture.Contains(
        "Unknown RenderingCommandBuffer command: 40 (previous command: 33) in camera effects"));
    // Only the restore of the depth bias after each run: the viewport never ran.
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"SetGlobalDepthOffset 0.000000 0.000000",
                                           "SetGlobalDepthOffset 0.000000 0.000000"}));
}

TEST_F(RenderingCommandBufferTest, ARecordCutOffByTheEndOfTheStreamStopsTheBuffer)
{
    m_Recorder.Viewport(1, 2, 3, 4);
    m_Recorder.Begin(Buffer::kSetGlobalFloatArray).Put(7).Put(1000u).Put(1.0f);
    EXPECT_EQ(m_Buffer->RecordSize(20), 0u);
    ScopedLogCapture capture;
    m_Buffer->Execute(m_Device, m_State, false);
    EXPECT_TRUE(capture.Contains("runs past the end of the stream"));
    EXPECT_EQ(m_Device.TakeCalls().front(), "SetViewportRect 1 2 3 4");
}

TEST_F(RenderingCommandBufferTest, RecordSizesFollowTheirLayout)
{
    m_Recorder.Begin(Buffer::kSetShaderKeyword).Put(3u).Put(std::uint8_t(1)).Pad(4);
    m_Recorder.Begin(Buffer::kIssuePluginEvent).Pad(8).Put(std::uint64_t(0)).Put(9u).Pad(8);
    m_Recorder.Begin(Buffer::kSetGlobalVectorArray).Put(1).Put(2u);
    for (int i = 0; i < 8; ++i)
        m_Recorder.Put(0.0f);
    EXPECT_EQ(m_Buffer->RecordSize(0), 12u);
    // Starting at 12, the pointer sits at 16: the record ends at 16 + 16.
    EXPECT_EQ(m_Buffer->RecordSize(12), 20u);
    EXPECT_EQ(m_Buffer->RecordSize(32), 12u + 32u);
    m_Buffer->Execute(m_Device, m_State, false);
    EXPECT_TRUE(m_State.keywords.test(3));
}

TEST_F(RenderingCommandBufferTest, BuiltInVectorsGoStraightToTheDevice)
{
    const std::uint32_t builtin = kBuiltinVectorParamIdBit | 5u;
    m_Recorder.Begin(Buffer::kSetGlobalVector).Put(builtin).Put(1.0f).Put(2.0f).Put(3.0f).Put(4.0f);
    m_Recorder.Begin(Buffer::kSetGlobalVector).Put(77u).Put(9.0f).Put(9.0f).Put(9.0f).Put(9.0f);
    m_Buffer->Execute(m_Device, m_State, false);
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVectorParam(5).y, 2.0f);
    EXPECT_NE(m_Device.GetBuiltinParamValues().GetVectorParam(77 % kShaderVecCount).x, 9.0f);
}

TEST_F(RenderingCommandBufferTest, PluginEventsRunBetweenThePluginHooks)
{
    static std::uintptr_t s_Event = 0;
    s_Event = 0;
    GfxNativePluginCallback callback = [](void* data) {
        s_Event = reinterpret_cast<std::uintptr_t>(data);
    };
    m_Recorder.Begin(Buffer::kIssuePluginEvent).Pad(8).Put(callback).Put(42u).Pad(8);
    m_Recorder.Begin(Buffer::kMarkerBegin).Pad(8).Put(std::uint64_t(1));
    m_Buffer->Execute(m_Device, m_State, false);
    EXPECT_EQ(s_Event, 42u);
    const Calls calls = m_Device.TakeCalls();
    EXPECT_EQ(calls, (Calls{"RunNativePluginEventWithData", "PrepareForNativePlugin",
                            "ResumeAfterNativePlugin", "SetGlobalDepthOffset 0.000000 0.000000"}));
}

// A pool host whose textures are plain numbers.
class CountingHost : public TempRenderTextureHost
{
public:
    std::int32_t CreateTexture(const RenderTextureDesc&, const char*, bool) override
    {
        return ++m_Created;
    }
    bool TextureExists(std::int32_t) override { return true; }
    void DestroyTexture(std::int32_t) override {}
    void PrepareForReuse(std::int32_t, bool) override {}
    bool CurrentCameraPixelSize(std::int32_t&, std::int32_t&) override { return false; }
    std::int32_t DefaultColorFormat() override { return 0; }
    std::int32_t DefaultHdrColorFormat() override { return 2; }
    bool LinearColorSpace() override { return false; }
    std::int32_t m_Created = 0;
};

TEST_F(RenderingCommandBufferTest, TemporaryTargetsComeFromThePoolAndGoBackAfterCleanup)
{
    CountingHost host;
    CreateTempRenderTexturePool(host);
    m_Recorder.Begin(Buffer::kGetTemporaryRT).Put(12345);
    const std::int32_t desc[10] = {256, 256, 1, 1, 7, 0, 2, 2, 0, 0x82};
    for (std::int32_t word : desc)
        m_Recorder.Put(word);
    m_Recorder.Put(1).Put(std::uint8_t(0)).Pad(4);
    m_Buffer->Execute(m_Device, m_State, false);
    ASSERT_EQ(m_Buffer->OwnTempTargets().size(), 1u);
    EXPECT_EQ(m_Buffer->FindTempRT(12345), 1);
    EXPECT_EQ(GetTempRenderTexturePool()->HandedOutCount(), 1u);
    m_Buffer->CleanupAfterExecution();
    EXPECT_EQ(GetTempRenderTexturePool()->FreeCount(), 1u);
    ScopedLogCapture capture;
    EXPECT_EQ(m_Buffer->FindTempRT(12345), 0);
    EXPECT_TRUE(capture.Contains("m_ActiveTempRTs is NULL"));
    GetTempRenderTexturePool()->ReleaseAll();
    DestroyTempRenderTexturePool();
}

TEST(RenderEventsContext, EventsRunTheirBuffersByPassMaskAndCopiesAreDistinct)
{
    RecordingGfxDevice device;
    RenderLoopState state;
    auto* first = new Buffer("first");
    Recorder(*first).Viewport(0, 0, 1, 1);
    auto* second = new Buffer("second");
    Recorder(*second).Viewport(0, 0, 2, 2);

    RenderEventsContext context;
    context.Init(3);
    context.Add(1, first, 0x1);
    context.Add(1, second, 0x2);
    first->Release();
    second->Release();
    EXPECT_EQ(context.CountCommandBuffers(), 2);
    device.TakeCalls();
    context.ExecuteEvent(1, 0x2, device, state);
    EXPECT_EQ(device.TakeCalls()[0], "SetViewportRect 0 0 2 2");

    RenderEventsContext copy;
    copy.CopyFrom(context);
    EXPECT_EQ(copy.BufferAt(1, 0), first);
    EXPECT_NE(context.BufferAt(1, 0), first);
    EXPECT_EQ(context.BufferAt(1, 0)->Stream().size(), first->Stream().size());
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(context.BufferAt(1, 0)->RefCount(), 1);

    copy.RemoveEvent(1);
    EXPECT_EQ(copy.CountCommandBuffers(), 0);
    EXPECT_EQ(copy.BufferAt(1, 0), nullptr);
    context.RemoveEvent(7);
}
TEST_F(RenderingCommandBufferTest, GlobalValuesGoToTheRenderStatesGlobalSheet)
{
    PassContext::CreateGlobal();
    ShaderPropertySheet& sheet = *PassContext::GetGlobal()->properties;
    m_Recorder.Begin(Buffer::kSetGlobalFloat).Put(301).Put(2.5f);
    m_Recorder.Begin(Buffer::kSetGlobalVector).Put(302).Put(1.0f).Put(2.0f).Put(3.0f).Put(4.0f);
    m_Recorder.Begin(Buffer::kSetGlobalMatrix).Put(303).Matrix(Scale(6.0f));
    m_Recorder.Begin(Buffer::kSetGlobalBuffer).Put(304).Put(99u);
    m_Recorder.Begin(Buffer::kSetGlobalFloatArray).Put(305).Put(3u).Put(1.0f).Put(2.0f).Put(3.0f);
    m_Recorder.Begin(Buffer::kSetGlobalVectorArray).Put(306).Put(1u).Put(5.0f).Put(6.0f).Put(7.0f).Put(8.0f);
    m_Recorder.Begin(Buffer::kSetGlobalMatrixArray).Put(307).Put(2u).Matrix(Scale(2.0f)).Matrix(Scale(3.0f));
    // A built-in matrix id (the projector's) goes to the device, not into the sheet.
    m_Recorder.Begin(Buffer::kSetGlobalMatrix).Put(kBuiltinMatrixParamIdBit | 11u).Matrix(Scale(4.0f));
    m_Buffer->Execute(m_Device, m_State, false);

    auto value = [&](std::int32_t id, ShaderPropertySheet::Section section, int at, int* count) {
        const std::uint8_t* bytes = sheet.FindValue(id, section, count);
        float result = -1.0f;
        if (bytes != nullptr)
            std::memcpy(&result, bytes + at * 4, 4);
        return result;
    };
    int count = 0;
    EXPECT_EQ(value(301, ShaderPropertySheet::kSectionFloats, 0, &count), 2.5f);
    EXPECT_EQ(value(302, ShaderPropertySheet::kSectionVectors, 3, &count), 4.0f);
    EXPECT_EQ(value(303, ShaderPropertySheet::kSectionMatrices, 0, &count), 6.0f);
    EXPECT_EQ(sheet.ReadValueWord(sheet.FindBufferValueOffset(304)), 99u);
    EXPECT_EQ(value(305, ShaderPropertySheet::kSectionFloats, 2, &count), 3.0f);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(value(306, ShaderPropertySheet::kSectionVectors, 2, &count), 7.0f);
    EXPECT_EQ(value(307, ShaderPropertySheet::kSectionMatrices, 16, &count), 3.0f);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetMatrixParam(11)[0], 4.0f);
    EXPECT_EQ(sheet.FindInSection(std::int32_t(kBuiltinMatrixParamIdBit | 11u),
                                  ShaderPropertySheet::kSectionMatrices),
              -1);
    PassContext::DestroyGlobal();
}

TEST_F(RenderingCommandBufferTest, GlobalValuesWithoutARenderStateAreDropped)
{
    m_Recorder.Begin(Buffer::kSetGlobalFloat).Put(301).Put(2.5f);
    m_Buffer->Execute(m_Device, m_State, false);
    EXPECT_EQ(PassContext::GetGlobal(), nullptr);
}

class CommandBufferTextureTest : public TextureClassTest
{
protected:
    void SetUp() override
    {
        TextureClassTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderBufferSize = 1024;
        caps.npotRenderTextureSupport = 2;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        RenderTexture::InitializeClass();
    }
    void TearDown() override
    {
        RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
        DeleteMadeObjects(); // before the render texture class goes
        RenderTexture::CleanupClass();
        TextureClassTest::TearDown();
    }
};

TEST_F(CommandBufferTextureTest, ARenderTargetIsARenderTextureFoundByInstanceId)
{
    RenderTexture* texture = Make<RenderTexture>();
    texture->SetWidth(32);
    texture->SetHeight(16);
    RenderLoopState state;
    Buffer* buffer = new Buffer("targets");
    Recorder(*buffer)
        .Begin(Buffer::kSetRenderTarget)
        .Put(texture->GetInstanceID())
        .Put(0)
        .Put(-1)
        .Put(0)
        .Put(-1)
        .Put(0);
    buffer->Execute(m_Device, state, true);
    EXPECT_EQ(RenderTexture::FindActive(0), texture);
    buffer->Release();
}

TEST_F(CommandBufferTextureTest, AGlobalTextureIsFoundByInstanceIdOrIsNone)
{
    PassContext::CreateGlobal();
    ShaderPropertySheet& sheet = *PassContext::GetGlobal()->properties;
    Texture2D* texture = Make<Texture2D>();
    RenderLoopState state;
    Buffer* buffer = new Buffer("globals");
    Recorder recorder(*buffer);
    recorder.Begin(Buffer::kSetGlobalTexture).Put(401).Put(texture->GetInstanceID()).Put(-1).Put(-1);
    // No such object and no temporary target of the property: no texture.
    recorder.Begin(Buffer::kSetGlobalTexture).Put(402).Put(987654).Put(-1).Put(55);
    buffer->Execute(m_Device, state, false);
    ASSERT_NE(sheet.FindTexture(401), nullptr);
    EXPECT_EQ(sheet.FindTexture(401)->textureID, texture->TextureIdOf());
    EXPECT_NE(texture->TextureIdOf(), 0);
    ASSERT_NE(sheet.FindTexture(402), nullptr);
    EXPECT_EQ(sheet.FindTexture(402)->textureID, 0);
    buffer->Release();
    PassContext::DestroyGlobal();
}

TEST_F(CommandBufferTextureTest, TextureCopiesFollowTheirMode)
{
    Texture2D* source = Make<Texture2D>();
    Texture2D* destination = Make<Texture2D>();
    ASSERT_TRUE(source->InitStorage(4, 4, kTexFormatRGBA32, 0, 1, -1));
    ASSERT_TRUE(destination->InitStorage(4, 4, kTexFormatRGBA32, 0, 1, -1));
    source->GetImageData()->Data()[5] = 77;
    destination->GetImageData()->Data()[5] = 0;
    auto copy = [&](std::int32_t mode) {
        RenderLoopState state;
        Buffer* buffer = new Buffer("copies");
        Recorder recorder(*buffer);
        recorder.Begin(Buffer::kCopyTexture).Put(source->GetInstanceID()).Put(0).Put(-1);
        recorder.Put(0).Put(0).Put(1).Put(0).Put(1).Put(1); // element, mip, x 1, y 0, 1 x 1
        recorder.Put(destination->GetInstanceID()).Put(0).Put(-1);
        recorder.Put(0).Put(0).Put(2).Put(3).Put(mode); // element, mip, x 2, y 3
        buffer->Execute(m_Device, state, false);
        buffer->Release();
    };
    copy(5); // no such mode
    EXPECT_EQ(destination->GetImageData()->Data()[5], 0);
    copy(1);
    EXPECT_EQ(destination->GetImageData()->Data()[5], 77);
    // The texel at (1, 0) goes to (2, 3) of the destination.
    source->GetImageData()->Data()[4] = 55;
    copy(4);
    EXPECT_EQ(destination->GetImageData()->Data()[(3 * 4 + 2) * 4], 55);
}

TEST_F(CommandBufferTextureTest, ShadowSamplingIsSetForShadowMapsAndPutBackUnlessKept)
{
    RenderTexture* shadowMap = Make<RenderTexture>();
    shadowMap->SetWidth(16);
    shadowMap->SetHeight(16);
    shadowMap->SetFormat(kRenderTextureFormatShadowMap);
    shadowMap->ChangeFilterMode(1);
    RenderTexture* plain = Make<RenderTexture>();
    auto run = [&](RenderTexture* texture, bool keep) {
        RenderLoopState state;
        Buffer* buffer = new Buffer("shadows");
        Recorder(*buffer).Begin(Buffer::kSetShadowSamplingMode).Put(texture->GetInstanceID()).Put(0).Put(-1).Put(1);
        buffer->Execute(m_Device, state, keep);
        buffer->Release();
    };
    run(shadowMap, true);
    EXPECT_EQ(shadowMap->ShadowSamplingMode(), 1);
    EXPECT_EQ(shadowMap->GetSettings().m_FilterMode, 0);
    shadowMap->SetShadowSamplingMode(2);
    shadowMap->ChangeFilterMode(1);
    run(shadowMap, false);
    EXPECT_EQ(shadowMap->ShadowSamplingMode(), 0);
    EXPECT_EQ(shadowMap->GetSettings().m_FilterMode, 1);
    run(plain, false);
    EXPECT_EQ(plain->ShadowSamplingMode(), 2);
}

TEST_F(CommandBufferTextureTest, MultipleTargetsAreBoundWhenEveryOneResolves)
{
    RenderTexture* first = Make<RenderTexture>();
    RenderTexture* second = Make<RenderTexture>();
    for (RenderTexture* texture : {first, second})
    {
        texture->SetWidth(16);
        texture->SetHeight(16);
    }
    auto run = [&](std::int32_t secondId, std::int32_t secondType) {
        RenderLoopState state;
        Buffer* buffer = new Buffer("targets");
        Recorder recorder(*buffer);
        recorder.Begin(Buffer::kSetRenderTargetMulti).Put(2);
        const std::int32_t ids[8] = {first->GetInstanceID(), secondId};
        const std::int32_t types[8] = {0, secondType};
        for (std::int32_t id : ids)
            recorder.Put(id);
        for (std::int32_t type : types)
            recorder.Put(type);
        for (int i = 0; i < 8; ++i)
            recorder.Put(-1);
        recorder.Put(first->GetInstanceID()).Put(0).Put(-1).Put(0).Put(-1).Put(0);
        buffer->Execute(m_Device, state, true);
        buffer->Release();
    };
    run(987654, 0); // the second names nothing: nothing is bound
    EXPECT_EQ(RenderTexture::FindActive(0), nullptr);
    run(second->GetInstanceID(), 0);
    EXPECT_EQ(RenderTexture::FindActive(0), first);
    EXPECT_EQ(RenderTexture::FindActive(1), second);
    EXPECT_TRUE(second->IsCreated());
}

} // namespace

namespace
{
// Logs the counter copies it is asked for.
class CounterCopyDevice : public GfxDeviceNull
{
public:
    void CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination,
                                  std::uint32_t offset) override
    {
        copies.push_back({source, destination, offset});
    }
    struct Copy
    {
        ComputeBufferID source, destination;
        std::uint32_t offset;
        bool operator==(const Copy&) const = default;
    };
    std::vector<Copy> copies;
};
} // namespace

// The recorded buffers' counter is copied when the source has one; a plain source copies none.
TEST(CommandBufferCounterCopy, CopiesTheCounterOfAnAppendOrCounterBufferOnly)
{
    CounterCopyDevice device;
    SetGfxDevice(&device);
    {
        ComputeBuffer append(4, 4, 2);
        ComputeBuffer plain(4, 4, 0);
        ComputeBuffer destination(4, 4, 0);
        ASSERT_NE(append.GetBufferId(), 0u);
        Buffer* buffer = new Buffer("counters");
        Recorder recorder(*buffer);
        for (const ComputeBuffer* source : {&append, &plain})
            recorder.Begin(Buffer::kCopyCounterValue)
                .Pad(8)
                .Put(source)
                .Put(static_cast<const ComputeBuffer*>(&destination))
                .Put(std::uint32_t(12))
                .Pad(8);
        ScopedLogCapture capture;
        RenderLoopState state;
        buffer->Execute(device, state, false);
        EXPECT_EQ(device.copies, (std::vector<CounterCopyDevice::Copy>{
                                     {append.GetBufferId(), destination.GetBufferId(), 12}}));
        EXPECT_EQ(capture.Count(), 0u);
        buffer->Release();
    }
    SetGfxDevice(nullptr);
}

// While a camera renders, built-in types name its stack's temporaries; without one they name
// nothing, and the miss is reported.
TEST_F(CommandBufferTextureTest, BuiltInTargetsAreTheRenderingCamerasTemporaries)
{
    RegisterCameraClass();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    auto* camera = static_cast<Camera*>(
        ProduceObject(Camera::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    camera->ResetToDefaults();
    RenderTexture* texture = Make<RenderTexture>();
    texture->SetWidth(32);
    texture->SetHeight(16);
    CameraStackRenderingState stack;
    stack.builtinTextures[5] = texture;
    Buffer* buffer = new Buffer("built-in targets");
    Recorder(*buffer).Begin(Buffer::kSetRenderTarget).Put(0).Put(5).Put(-1).Put(0).Put(-1).Put(0);
    RenderLoopState state;
    {
        ScopedLogCapture capture;
        buffer->Execute(m_Device, state, true);
        EXPECT_NE(RenderTexture::FindActive(0), texture);
        EXPECT_TRUE(capture.Contains("CommandBuffer: built-in render texture type 5 not found "
                                     "while executing built-in targets (SetRenderTarget)"));
    }
    RenderManager::SetCurrentCamera(camera, &stack);
    buffer->Execute(m_Device, state, true);
    EXPECT_EQ(RenderTexture::FindActive(0), texture);
    RenderManager::SetCurrentCamera(nullptr, nullptr);
    buffer->CleanupAfterExecution();
    buffer->Release();
    stack.builtinTextures[5] = nullptr;
    DeleteObjectAndFree(camera);
}

// Targets a record names but the execution lacks are reported once each, with the command's
// context; an identifier naming nothing at all is not.
TEST_F(CommandBufferTextureTest, MissingTargetsAreReportedWithTheirContextOnce)
{
    const std::int32_t missing = PropertyIdForName("_MissingTemporary");
    Buffer* buffer = new Buffer("lookups");
    Recorder recorder(*buffer);
    recorder.Begin(Buffer::kCopyTexture).Put(0).Put(0).Put(missing);
    for (int word = 0; word < 14; ++word)
        recorder.Put(0);
    recorder.Begin(Buffer::kBlit).Put(0).Put(7).Put(-1).Put(0).Put(0).Put(-1).Put(0).Put(0);
    recorder.Begin(Buffer::kBlit).Put(0).Put(0).Put(-1).Put(0).Put(0).Put(-1).Put(0).Put(0);
    RenderLoopState state;
    ScopedLogCapture capture;
    buffer->Execute(m_Device, state, false);
    buffer->Execute(m_Device, state, false);
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 2u);
    EXPECT_TRUE(capture.Contains("CommandBuffer: temporary render texture _MissingTemporary not "
                                 "found while executing lookups (Copy source)"));
    EXPECT_TRUE(capture.Contains("CommandBuffer: built-in render texture type 7 not found while "
                                 "executing lookups (Blit source)"));
    buffer->CleanupAfterExecution();
    buffer->Release();
}
