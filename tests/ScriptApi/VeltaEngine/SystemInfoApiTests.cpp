#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "ScriptApi/VeltaEngine/SystemInfo.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <string>

namespace
{
using VeltaEngine::SystemInfo;

class SystemInfoApiTest : public ScriptingBridgeTest
{
protected:
    void TearDown() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        ScriptingBridgeTest::TearDown();
    }
};

TEST_F(SystemInfoApiTest, TheGraphicsFactsComeFromTheCapabilityRecord)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.fullVersionString = "OpenGL ES 3.2 Mesa";
    caps.shaderLevel = 45;
    caps.npotSupport = 1;
    caps.has3DTextures = true;
    caps.hasComputeShaders = false;
    caps.supportsRenderTextureFormat[25] = true;

    EXPECT_EQ(Quenix::ToUtf8(SystemInfo::get_graphicsDeviceVersion()), "OpenGL ES 3.2 Mesa");
    EXPECT_EQ(SystemInfo::get_graphicsShaderLevel(), 45);
    EXPECT_TRUE(SystemInfo::get_supportsImageEffects());
    EXPECT_TRUE(SystemInfo::get_supports3DTextures());
    EXPECT_FALSE(SystemInfo::get_supportsComputeShaders());
    EXPECT_TRUE(SystemInfo::get_supportsRenderTextures());
    EXPECT_EQ(SystemInfo::get_operatingSystemFamily(), 0);
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(25));
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(0));
    caps.npotSupport = 0;
    EXPECT_FALSE(SystemInfo::get_supportsImageEffects());
}

TEST_F(SystemInfoApiTest, AFormatOutsideTheTableRaisesArgumentException)
{
    for (std::int32_t format : {26, -1, 1000})
    {
        std::string message;
        try
        {
            SystemInfo::SupportsRenderTextureFormat(format);
        }
        catch (const Quenix::Thrown<System::ArgumentException>& thrown)
        {
            message = Quenix::ToUtf8(thrown.Object()->get_Message());
        }
        EXPECT_EQ(message, "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat") << format;
    }
}
} // namespace
