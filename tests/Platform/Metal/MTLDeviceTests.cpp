#include "MetalTestDevice.h"

#include <cstdlib>
#include <string>

namespace
{
using MTLDeviceTest = MetalTest;

TEST_F(MTLDeviceTest, IsTheSoftwareDriverAndAnswersItsQueries)
{
    EXPECT_NE(std::string(m_Device->name()).find("llvmpipe"), std::string::npos) << m_Device->name();
    EXPECT_TRUE(m_Device->supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily2_v1));
    EXPECT_TRUE(m_Device->supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily3_v1));
    EXPECT_TRUE(m_Device->supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily3_v2));
    EXPECT_FALSE(m_Device->supportsFeatureSet(static_cast<MTLFeatureSet>(8)));
    EXPECT_TRUE(m_Device->respondsToSelector("supportsTextureSampleCount:"));
    EXPECT_FALSE(m_Device->respondsToSelector("newFenceWithDescriptor:"));
}

TEST_F(MTLDeviceTest, RunsUnderTheValidationLayersWhenAskedAndInstalled)
{
    const char* wanted = std::getenv("VELTA_METAL_VALIDATION");
    if (!wanted || std::string(wanted) != "1")
        GTEST_SKIP() << "the validation layers are not installed";
    EXPECT_TRUE(MetalLayerValidationEnabled());
}

TEST_F(MTLDeviceTest, SampleCountsAreTheDriversRenderableOnes)
{
    // The software driver renders one and four samples.
    EXPECT_TRUE(m_Device->supportsTextureSampleCount(1));
    EXPECT_TRUE(m_Device->supportsTextureSampleCount(4));
    EXPECT_FALSE(m_Device->supportsTextureSampleCount(2));
    EXPECT_FALSE(m_Device->supportsTextureSampleCount(8));
    EXPECT_FALSE(m_Device->supportsTextureSampleCount(3));
    EXPECT_FALSE(m_Device->supportsTextureSampleCount(0));
}

TEST_F(MTLDeviceTest, ALayerSettingHidesASelectorAsAnOlderDeviceWould)
{
    SetMetalLayerHiddenSelector("supportsTextureSampleCount:");
    EXPECT_FALSE(m_Device->respondsToSelector("supportsTextureSampleCount:"));
    EXPECT_TRUE(m_Device->respondsToSelector("supportsFeatureSet:"));
    SetMetalLayerHiddenSelector(nullptr);
    EXPECT_TRUE(m_Device->respondsToSelector("supportsTextureSampleCount:"));
}

TEST_F(MTLDeviceTest, TextureDescriptorsHaveAUsageProperty)
{
    auto* descriptor =
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 16, 4, true);
    EXPECT_TRUE(descriptor->respondsToSelector("usage"));
    EXPECT_EQ(descriptor->mipmapLevelCount, 5u);
}

// The loader reads VK_ICD_FILENAMES at each instance; pointing it at a missing file leaves the
// machine without a driver.
class EnvironmentOverride
{
public:
    EnvironmentOverride(const char* name, const char* value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old;
        setenv(name, value, 1);
    }
    ~EnvironmentOverride()
    {
        if (m_Old.empty())
            unsetenv(m_Name);
        else
            setenv(m_Name, m_Old.c_str(), 1);
    }

private:
    const char* m_Name;
    std::string m_Old;
};

TEST(MTLCreateSystemDefaultDevice, IsNullWithTheCauseWhenThereIsNoVulkanDriver)
{
    EnvironmentOverride icd("VK_ICD_FILENAMES", "/nonexistent/vulkan_icd.json");
    testing::internal::CaptureStderr();
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(device, nullptr);
    EXPECT_NE(printed.find("there is no Metal device"), std::string::npos) << printed;
    Release(device);
}
} // namespace
