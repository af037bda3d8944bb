#include "Runtime/GI/NodeLighting.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GI/SharedLightmapSettingsData.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "tests/Runtime/GI/LightmapSettingsTestModel.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
constexpr std::uint16_t kNone = 0xFFFF;

// Active lightmap settings with two lightmaps (ids 11/12 and 21/22) and one realtime lightmap
// (id 31).
class NodeLightingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartLightmapSettingsModel();
        m_Settings = ProduceLightmapSettings();
        SetManagerInSlot(kLightmapSettingsSlot, m_Settings);
        const LightmapTextureIds lightmaps[2] = {{11, 12, 0}, {21, 22, 0}};
        RealtimeLightmapTextureIds realtime;
        realtime.words[0] = 31;
        SharedLightmapSettingsData* data = m_Settings->AcquireSharedData();
        data->SetLightmaps(lightmaps, 2);
        data->SetRealtimeLightmaps(&realtime, 1);
        data->Release();
    }
    void TearDown() override
    {
        SetManagerInSlot(kLightmapSettingsSlot, nullptr);
        DeleteObjectAndFree(m_Settings);
        CleanupObjectModel();
    }

    const BuiltinShaderParamValues& Values() const { return m_Device.GetBuiltinParamValues(); }

    GfxDeviceNull m_Device;
    LightmapSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(NodeLightingTest, NodeGetsItsScaleOffsetsAndLightmapsOrTheIdentity)
{
    const Vector4f identity(1, 1, 0, 0);
    const Vector4f own(0.5f, 0.25f, 0.125f, 0.75f);
    const Vector4f ownDynamic(2, 3, 4, 5);
    struct Case
    {
        const char* name;
        std::uint16_t lightmap;
        std::uint16_t dynamicLightmap;
        std::uint16_t staticBatchSubMeshes;
        bool ownScaleOffsets;
        std::uint32_t colour, direction, dynamicColour;
    };
    // The slots start at 99 so that an untouched slot shows.
    const Case cases[] = {
        {"second lightmap", 1, kNone, 0, true, 21, 22, 99},
        {"index past the list binds nothing", 7, kNone, 0, true, 0, 0, 99},
        {"dynamic lightmap only", 0xFFFE, 0, 0, true, 99, 99, 31},
        {"dynamic index past the list", kNone, 4, 0, true, 99, 99, 0},
        {"no lightmap", kNone, kNone, 0, false, 99, 99, 99},
        {"range of a combined mesh", 0, kNone, 3, false, 11, 12, 99},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
        for (int slot : {kShaderTexEnvLightmapColor, kShaderTexEnvLightmapDirection,
                         kShaderTexEnvDynamicLightmap})
            values.GetWritableTexEnvParam(slot).textureID = 99;
        QueuedRenderNode node;
        node.block.lightmapIndex = c.lightmap;
        node.block.dynamicLightmapIndex = c.dynamicLightmap;
        node.block.staticBatchSubMeshCount = c.staticBatchSubMeshes;
        node.block.lightmapScaleOffset = own;
        node.block.dynamicLightmapScaleOffset = ownDynamic;
        SetupNodeLighting(m_Device, node);
        EXPECT_EQ(Values().GetVectorParam(kShaderVecLightmapST), c.ownScaleOffsets ? own : identity);
        EXPECT_EQ(Values().GetVectorParam(kShaderVecDynamicLightmapST),
                  c.ownScaleOffsets ? ownDynamic : identity);
        EXPECT_EQ(Values().GetTexEnvParam(kShaderTexEnvLightmapColor).textureID, c.colour);
        EXPECT_EQ(Values().GetTexEnvParam(kShaderTexEnvLightmapDirection).textureID, c.direction);
        EXPECT_EQ(Values().GetTexEnvParam(kShaderTexEnvDynamicLightmap).textureID, c.dynamicColour);
    }
}
