// Compute shader assets on the Metal device: the kernel code is the Metal text followed by the
// 12-byte thread-group size.
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr const char* kScaleKernel = R"(#include <metal_stdlib>
using namespace metal;
kernel void computeMain(device float* inData [[buffer(0)]],
                        device float* outData [[buffer(1)]],
                        uint id [[thread_position_in_grid]])
{
    outData[id] = inData[id] * 3.0 + 1.0;
}
)";

ComputeShaderResource Resource(const char* name, int bindPoint)
{
    ComputeShaderResource resource;
    resource.name = PropertyIdForName(name);
    resource.bindPoint = bindPoint;
    return resource;
}

class ComputeShaderMetalTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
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
        MetalDeviceTest::TearDown();
    }

    // A shader with one Metal variant of one kernel, its group size after the text.
    ComputeShader* MakeShader(const char* text, std::uint32_t groupSize)
    {
        ComputeShaderKernel kernel;
        kernel.name = PropertyIdForName("CSMain");
        kernel.inBuffers.push_back(Resource("_ComputeInput", 0));
        kernel.outBuffers.push_back(Resource("_ComputeOutput", 1));
        const std::uint32_t size[3] = {groupSize, 1, 1};
        kernel.code.Resize(std::strlen(text) + sizeof size);
        std::memcpy(kernel.code.data(), text, std::strlen(text));
        std::memcpy(kernel.code.data() + std::strlen(text), size, sizeof size);
        std::memcpy(kernel.threadGroupSize, size, sizeof size);
        ComputeShaderVariant variant;
        variant.targetRenderer = kGfxRendererMetal;
        variant.kernels.push_back(std::move(kernel));
        Object* object =
            ProduceObject(ComputeShader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        auto* shader = static_cast<ComputeShader*>(object);
        shader->GetVariants().push_back(std::move(variant));
        ScopedLogCapture quiet;
        shader->ActivateAfterLoad(0);
        return shader;
    }

    std::vector<Object*> m_Objects;
};
} // namespace

// The device builds each kernel from the text and the group size after it; a text that does not
// compile or a group larger than the pipeline allows leaves the kernel invalid.
TEST_F(ComputeShaderMetalTest, KernelsBuildFromTheirTextAndGroupSize)
{
    const struct
    {
        const char* text;
        std::uint32_t groupSize;
        bool built;
    } cases[] = {
        {kScaleKernel, 4, true},
        {"kernel void computeMain() { nope; }", 4, false},
        {kScaleKernel, 4096, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.groupSize);
        ComputeShader* shader = MakeShader(c.text, c.groupSize);
        ASSERT_EQ(shader->GetKernelCount(), 1u);
        EXPECT_EQ(shader->GetKernelState(0)->program != nullptr, c.built);
        if (c.built)
            continue;
        ScopedLogCapture capture;
        EXPECT_FALSE(shader->Dispatch(0, 1, 1, 1));
        EXPECT_TRUE(capture.Contains("Kernel at index (0) is invalid"));
    }
}
