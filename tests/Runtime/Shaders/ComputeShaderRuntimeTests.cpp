#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr const char* kScaleKernel = R"(#version 310 es
layout(local_size_x = 4) in;
layout(std430, binding = 0) readonly buffer Input { float values[]; } inData;
layout(std430, binding = 1) buffer Output { float values[]; } outData;
uniform float _ComputeScale;
void main()
{
    uint i = gl_GlobalInvocationID.x;
    outData.values[i] = inData.values[i] * _ComputeScale + 1.0;
}
)";

ComputeShaderResource Resource(const char* name, int bindPoint)
{
    ComputeShaderResource resource;
    resource.name = PropertyIdForName(name);
    resource.bindPoint = bindPoint;
    return resource;
}

ComputeShaderKernel KernelOf(const char* source)
{
    ComputeShaderKernel kernel;
    kernel.name = PropertyIdForName("CSMain");
    kernel.inBuffers.push_back(Resource("_ComputeInput", 0));
    kernel.outBuffers.push_back(Resource("_ComputeOutput", 1));
    kernel.code.Resize(std::strlen(source));
    std::memcpy(kernel.code.data(), source, std::strlen(source));
    kernel.threadGroupSize[0] = 4;
    kernel.threadGroupSize[1] = kernel.threadGroupSize[2] = 1;
    return kernel;
}

// Compute shaders on the GL ES device of the surfaceless platform.
class ComputeShaderRuntimeTest : public GlesDeviceTest
{
protected:
    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterShaderClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }

    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
        GlesDeviceTest::TearDown();
    }

    ComputeShader* MakeShader(std::vector<ComputeShaderKernel> kernels)
    {
        Object* object =
            ProduceObject(ComputeShader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        auto* shader = static_cast<ComputeShader*>(object);
        ComputeShaderVariant variant;
        variant.targetRenderer = kGfxRendererOpenGLES3x;
        variant.targetLevel = GetGraphicsCaps().gles.contextLevel;
        variant.kernels = std::move(kernels);
        shader->GetVariants().push_back(std::move(variant));
        ScopedLogCapture quiet;
        shader->ActivateAfterLoad(0);
        return shader;
    }

    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(ComputeShaderRuntimeTest, AKernelDispatchesAndItsBufferReadsBack)
{
    ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
    ComputeShader* shader = MakeShader({KernelOf(kScaleKernel)});
    ASSERT_EQ(shader->GetKernelCount(), 1u);
    ASSERT_NE(shader->GetKernelState(0)->program, nullptr);

    const std::vector<float> input = {0, 1, 2, 3, 4, 5, 6, 7};
    ComputeBuffer in(8, 4, 0);
    ComputeBuffer out(8, 4, 0);
    in.SetData(input.data(), input.size() * 4);
    const float scale = 3.0f;
    EXPECT_TRUE(shader->SetValueParam(PropertyIdForName("_ComputeScale"), 4, &scale));
    EXPECT_TRUE(shader->SetBufferParam(0, PropertyIdForName("_ComputeInput"),
                                       static_cast<std::int32_t>(in.GetBufferId())));
    EXPECT_TRUE(shader->SetBufferParam(0, PropertyIdForName("_ComputeOutput"),
                                       static_cast<std::int32_t>(out.GetBufferId())));
    EXPECT_TRUE(shader->Dispatch(0, 2, 1, 1));

    std::vector<float> result(8, -1.0f);
    out.GetData(result.data(), result.size() * 4);
    for (std::size_t i = 0; i < result.size(); ++i)
        EXPECT_EQ(result[i], input[i] * 3.0f + 1.0f) << i;
}

TEST_F(ComputeShaderRuntimeTest, AnIndirectDispatchTakesItsGroupCountsFromABuffer)
{
    ComputeShader* shader = MakeShader({KernelOf(kScaleKernel)});
    const std::vector<float> input = {1, 2, 3, 4, 5, 6, 7, 8};
    ComputeBuffer in(8, 4, 0);
    ComputeBuffer out(8, 4, 0);
    in.SetData(input.data(), input.size() * 4);
    const std::vector<float> zeros(8, 0.0f);
    out.SetData(zeros.data(), zeros.size() * 4);
    // At offset 4: one group of four invocations.
    const std::uint32_t arguments[4] = {9, 1, 1, 1};
    ComputeBuffer args(4, 4, 0);
    args.SetData(arguments, sizeof(arguments));
    const float scale = 2.0f;
    shader->SetValueParam(PropertyIdForName("_ComputeScale"), 4, &scale);
    shader->SetBufferParam(0, PropertyIdForName("_ComputeInput"),
                           static_cast<std::int32_t>(in.GetBufferId()));
    shader->SetBufferParam(0, PropertyIdForName("_ComputeOutput"),
                           static_cast<std::int32_t>(out.GetBufferId()));
    EXPECT_TRUE(shader->DispatchIndirect(0, args.GetBufferId(), 4));

    std::vector<float> result(8, -1.0f);
    out.GetData(result.data(), result.size() * 4);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(result[i], input[i] * 2.0f + 1.0f) << i;
    for (std::size_t i = 4; i < 8; ++i)
        EXPECT_EQ(result[i], 0.0f) << i;
}

namespace
{
template <class T>
void Append(dynamic_array<std::uint8_t>& stream, const T& value)
{
    const std::size_t at = stream.size();
    stream.Resize(at + sizeof(T));
    std::memcpy(stream.data() + at, &value, sizeof(T));
}
} // namespace

// The same dispatches recorded in a command buffer: values and buffers set by record, then one
// direct and one indirect dispatch.
TEST_F(ComputeShaderRuntimeTest, CommandBufferRecordsSetValuesAndDispatch)
{
    ComputeShader* shader = MakeShader({KernelOf(kScaleKernel)});
    const std::vector<float> input = {0, 1, 2, 3, 4, 5, 6, 7};
    ComputeBuffer in(8, 4, 0);
    ComputeBuffer out(8, 4, 0);
    in.SetData(input.data(), input.size() * 4);
    const std::uint32_t arguments[4] = {9, 1, 1, 1};
    ComputeBuffer args(4, 4, 0);
    args.SetData(arguments, sizeof(arguments));
    const std::int32_t id = shader->GetInstanceID();
    const auto record = [&](float scale, std::uint32_t argumentsBuffer) {
        auto* buffer = new RenderingCommandBuffer("compute");
        dynamic_array<std::uint8_t>& stream = buffer->Stream();
        Append(stream, std::uint32_t(RenderingCommandBuffer::kSetComputeParams));
        Append(stream, id);
        Append(stream, PropertyIdForName("_ComputeScale"));
        Append(stream, std::uint32_t(4));
        Append(stream, scale);
        const std::pair<const char*, const ComputeBuffer*> buffers[] = {{"_ComputeInput", &in},
                                                                        {"_ComputeOutput", &out}};
        for (const auto& [name, bound] : buffers)
        {
            Append(stream, std::uint32_t(RenderingCommandBuffer::kSetComputeBufferParam));
            Append(stream, id);
            Append(stream, std::uint32_t(0));
            Append(stream, PropertyIdForName(name));
            Append(stream, bound->GetBufferId());
        }
        Append(stream, std::uint32_t(RenderingCommandBuffer::kDispatchCompute));
        for (std::int32_t word : {id, 0, 2, 1, 1})
            Append(stream, word);
        Append(stream, argumentsBuffer);
        Append(stream, std::uint32_t(4));
        return buffer;
    };
    RenderLoopState state;
    for (const auto& [scale, indirect] : {std::pair{3.0f, false}, std::pair{2.0f, true}})
    {
        const std::vector<float> zeros(8, 0.0f);
        out.SetData(zeros.data(), zeros.size() * 4);
        RenderingCommandBuffer* buffer = record(scale, indirect ? args.GetBufferId() : 0u);
        buffer->Execute(GetGfxDevice(), state, false);
        buffer->Release();
        std::vector<float> result(8, -1.0f);
        out.GetData(result.data(), result.size() * 4);
        // The indirect dispatch runs one group of four.
        for (std::size_t i = 0; i < result.size(); ++i)
            EXPECT_EQ(result[i], indirect && i >= 4 ? 0.0f : input[i] * scale + 1.0f)
                << i << (indirect ? " indirect" : " direct");
    }
}

TEST_F(ComputeShaderRuntimeTest, DispatchRefusesWhatCannotRun)
{
    ComputeShader* shader = MakeShader({KernelOf(kScaleKernel), KernelOf("not a shader")});
    ASSERT_EQ(shader->GetKernelCount(), 2u);
    EXPECT_EQ(shader->GetKernelState(1)->program, nullptr);

    const struct
    {
        std::uint32_t kernel;
        const char* message;
    } cases[] = {
        {2, "Kernel index (2) out of range"},
        {0xFFFFFFFFu, "Kernel index (-1) out of range"},
        {1, "Kernel at index (1) is invalid"},
    };
    for (const auto& c : cases)
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(shader->Dispatch(c.kernel, 1, 1, 1));
        EXPECT_TRUE(capture.Contains(c.message)) << c.message;
    }
    ScopedLogCapture capture;
    EXPECT_FALSE(shader->SetBufferParam(5, PropertyIdForName("_ComputeInput"), 1));
    EXPECT_TRUE(capture.Contains("Kernel index (5) out of range"));
    EXPECT_FALSE(shader->SetTextureParam(5, PropertyIdForName("_ComputeInput"), 1, 2));

    GraphicsCaps& caps = GetGraphicsCaps();
    const bool had = caps.hasComputeShaders;
    caps.hasComputeShaders = false;
    capture.Clear();
    EXPECT_FALSE(shader->Dispatch(0, 1, 1, 1));
    EXPECT_TRUE(capture.Contains("Platform does not support compute shaders"));
    caps.hasComputeShaders = had;
}

TEST_F(ComputeShaderRuntimeTest, VariantsMatchTheDeviceLevelOrTheHighestLowerOne)
{
    Object* object =
        ProduceObject(ComputeShader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    m_Objects.push_back(object);
    auto* shader = static_cast<ComputeShader*>(object);
    const std::int32_t level = GetGraphicsCaps().gles.contextLevel;
    ASSERT_GE(level, 2);
    auto& variants = shader->GetVariants();
    for (std::int32_t l : {1, level - 1, 7})
    {
        ComputeShaderVariant variant;
        variant.targetRenderer = kGfxRendererOpenGLES3x;
        variant.targetLevel = l;
        variants.push_back(variant);
    }
    ComputeShaderVariant metal;
    metal.targetRenderer = kGfxRendererMetal;
    metal.targetLevel = 99;
    variants.push_back(metal);

    EXPECT_EQ(shader->FindVariant(ComputeShader::kCurrentRenderer, 0).targetLevel, level - 1);
    EXPECT_EQ(shader->FindVariant(kGfxRendererMetal, 0).targetLevel, 99);
    // An explicit OpenGL renderer needs its exact level; a miss appends a variant.
    const std::size_t before = variants.size();
    EXPECT_EQ(shader->FindVariant(kGfxRendererOpenGLES3x, level).targetLevel, level);
    EXPECT_EQ(shader->GetVariants().size(), before + 1);
}

TEST_F(ComputeShaderRuntimeTest, OnGlesStoredConstantBuffersGiveWayToLooseUniforms)
{
    Object* object =
        ProduceObject(ComputeShader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    m_Objects.push_back(object);
    auto* shader = static_cast<ComputeShader*>(object);
    ComputeShaderVariant variant;
    variant.targetRenderer = kGfxRendererOpenGLES3x;
    variant.targetLevel = GetGraphicsCaps().gles.contextLevel;
    ComputeShaderCB stored;
    stored.name = PropertyIdForName("_StoredCB");
    stored.byteSize = 16;
    ComputeShaderParam param;
    param.name = PropertyIdForName("_Unused");
    param.colCount = 1;
    stored.params.push_back(param);
    variant.constantBuffers.push_back(stored);
    shader->GetVariants().push_back(variant);
    shader->ActivateAfterLoad(0);
    EXPECT_TRUE(shader->GetVariants()[0].constantBuffers.empty());
    // No constant buffers after activation on GL ES: a value goes to the loose uniforms only.
    const float value = 1.0f;
    EXPECT_TRUE(shader->SetValueParam(PropertyIdForName("_Unused"), 4, &value));
    EXPECT_EQ(shader->GetDirtyMask(), 0u);
}
