#include "MetalTestDevice.h"

#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLComputeCommandEncoder.h"
#include "Platform/Metal/MTLComputePipelineState.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/NSError.h"

#include <string>

namespace
{
const char* const kScaleKernelSource =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct Params\n"
    "{\n"
    "    float scale;\n"
    "};\n"
    "kernel void scaleIndex(device float* data [[buffer(0)]], constant Params& params [[buffer(1)]],\n"
    "                       uint gid [[thread_position_in_grid]])\n"
    "{\n"
    "    data[gid] = float(gid) * params.scale;\n"
    "}\n";

class MTLComputeTest : public MetalTest
{
protected:
    void SetUp() override
    {
        MetalTest::SetUp();
        NSError* error = nullptr;
        auto library = MTLRef<MTLLibrary>::Adopt(m_Device->newLibraryWithSource(kScaleKernelSource, nullptr, &error));
        ASSERT_TRUE(library) << (error ? error->localizedFailureReason() : "");
        auto function = MTLRef<MTLFunction>::Adopt(library->newFunctionWithName("scaleIndex"));
        ASSERT_EQ(function->functionType(), MTLFunctionTypeKernel);
        m_Pipeline = MTLRef<MTLComputePipelineState>::Adopt(
            m_Device->newComputePipelineStateWithFunction(function.get(), &error));
        ASSERT_TRUE(m_Pipeline);
        m_Data = MTLRef<MTLBuffer>::Adopt(m_Device->newBufferWithLength(64 * sizeof(float), MTLResourceStorageModeShared));
        const float scale = 2.5f;
        m_Params = MTLRef<MTLBuffer>::Adopt(m_Device->newBufferWithBytes(&scale, sizeof scale, MTLResourceStorageModeShared));
    }

    void Dispatch(MTLSize groups, MTLSize threads)
    {
        MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
        MTLComputeCommandEncoder* encoder = commandBuffer->computeCommandEncoder();
        encoder->setComputePipelineState(m_Pipeline.get());
        encoder->setBuffer(m_Data.get(), 0, 0);
        encoder->setBuffer(m_Params.get(), 0, 1);
        encoder->dispatchThreadgroups(groups, threads);
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    }

    MTLRef<MTLComputePipelineState> m_Pipeline;
    MTLRef<MTLBuffer> m_Data;
    MTLRef<MTLBuffer> m_Params;
};

TEST_F(MTLComputeTest, AKernelWritesABufferThreadByThread)
{
    for (const MTLSize threads : {MTLSize{32, 1, 1}, MTLSize{16, 1, 1}})
    {
        std::fill_n(static_cast<float*>(m_Data->contents()), 64, -1.0f);
        Dispatch({64 / threads.width, 1, 1}, threads);
        const auto* data = static_cast<const float*>(m_Data->contents());
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(data[i], i * 2.5f) << i << " with groups of " << threads.width;
    }
}

TEST_F(MTLComputeTest, ThreadGroupsAboveThePipelinesMaximumAreRefused)
{
    std::fill_n(static_cast<float*>(m_Data->contents()), 64, -1.0f);
    const NSUInteger maximum = m_Pipeline->maxTotalThreadsPerThreadgroup();
    testing::internal::CaptureStderr();
    Dispatch({1, 1, 1}, {maximum + 1, 1, 1});
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("threads per thread group was refused"), std::string::npos) << printed;
    EXPECT_EQ(static_cast<const float*>(m_Data->contents())[0], -1.0f);
}
} // namespace
