#include "MetalTestDevice.h"

#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLComputeCommandEncoder.h"
#include "Platform/Metal/MTLComputePipelineState.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/NSError.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
        Encode([&](MTLComputeCommandEncoder& encoder) { encoder.dispatchThreadgroups(groups, threads); });
    }

    template <class Dispatching>
    void Encode(Dispatching dispatch)
    {
        MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
        MTLComputeCommandEncoder* encoder = commandBuffer->computeCommandEncoder();
        encoder->setComputePipelineState(m_Pipeline.get());
        encoder->setBuffer(m_Data.get(), 0, 0);
        encoder->setBuffer(m_Params.get(), 0, 1);
        dispatch(*encoder);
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

// The group counts come from the buffer when the GPU runs the dispatch: words written after
// encoding and before the commit count. Offsets that leave no room for three words are refused.
TEST_F(MTLComputeTest, IndirectDispatchTakesItsGroupCountsFromABuffer)
{
    auto arguments = MTLRef<MTLBuffer>::Adopt(m_Device->newBufferWithLength(32, MTLResourceStorageModeShared));
    auto* words = static_cast<std::uint32_t*>(arguments->contents());
    std::fill_n(static_cast<float*>(m_Data->contents()), 64, -1.0f);
    Encode([&](MTLComputeCommandEncoder& encoder) {
        encoder.dispatchThreadgroupsWithIndirectBuffer(arguments.get(), 8, {16, 1, 1});
        const std::uint32_t groups[3] = {2, 1, 1};
        std::memcpy(words + 2, groups, sizeof groups);
    });
    const auto* data = static_cast<const float*>(m_Data->contents());
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(data[i], i < 32 ? i * 2.5f : -1.0f) << i;

    for (const NSUInteger offset : {NSUInteger{2}, NSUInteger{24}})
    {
        SCOPED_TRACE(offset);
        testing::internal::CaptureStderr();
        Encode([&](MTLComputeCommandEncoder& encoder) {
            encoder.dispatchThreadgroupsWithIndirectBuffer(arguments.get(), offset, {16, 1, 1});
        });
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("holds no three group counts at offset " + std::to_string(offset)), std::string::npos)
            << printed;
    }
}
} // namespace
