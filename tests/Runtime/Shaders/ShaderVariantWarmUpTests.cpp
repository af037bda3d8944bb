#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ShaderDrawing;

namespace
{
constexpr int kForwardBase = 4;

SerializedPass LitPass(const std::vector<SerializedSubProgram>& variants, int lightMode)
{
    SerializedPass pass = OnePassShader("", variants).m_SubShaders[0].m_Passes[0];
    pass.m_State.m_Tags.tags[kLightModeTagId] = LightModeTagIds[lightMode];
    return pass;
}
} // namespace

class ShaderVariantWarmUpTest : public ShaderDrawTest
{
protected:
    void SetUp() override
    {
        ShaderDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        ShaderKeywordRegistry::Initialize();
        m_Fancy.Enable(ShaderKeyword::Create("WARM_UP_FANCY"));
        const std::vector<SerializedSubProgram> variants = {
            Variant(SolidColourProgram("1.0, 0.0, 0.0, 1.0")),
            Variant(SolidColourProgram("0.0, 1.0, 0.0, 1.0"), m_Fancy)};
        // Two forward-base passes and one of another light mode, then a sub-shader of a
        // higher level of detail with one more forward-base pass.
        SerializedShader parsed;
        parsed.m_Name = "Custom/WarmUp";
        SerializedSubShader near;
        near.m_LOD = 100;
        near.m_Passes = {LitPass(variants, kForwardBase), LitPass(variants, kForwardBase),
                         LitPass(variants, 5)};
        SerializedSubShader far = near;
        far.m_LOD = 300;
        far.m_Passes = {LitPass(variants, kForwardBase)};
        parsed.m_SubShaders = {near, far};
        m_Shader = Build(parsed);
        m_Collection = static_cast<ShaderVariantCollection*>(ProduceObject(
            ShaderVariantCollection::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    }

    void TearDown() override
    {
        if (m_Collection != nullptr)
            DeleteObjectAndFree(m_Collection);
        Shader::SetGlobalMaximumLOD(m_SavedLOD);
        ShaderDrawTest::TearDown();
    }

    void List(const ShaderKeywordSet& keywords, int passType)
    {
        m_Collection->GetShaders()[PPtr<Shader>(m_Shader)].variants.push_back({keywords, passType});
    }

    // Whether the fancy fragment variant of a pass has its device program yet.
    bool FancyBuilt(int subShader, int pass) const
    {
        const ParsedShader* form = m_Shader->GetRuntimeForm();
        const PassState& state = form->subShaders[subShader]->passes[pass]->state;
        const Chromaform::SubProgram* variant = state.programs[2]->FindBestSubProgram(m_Fancy);
        return variant != nullptr && variant->GetGpuProgram() != nullptr;
    }

    ShaderKeywordSet m_Fancy;
    Shader* m_Shader = nullptr;
    ShaderVariantCollection* m_Collection = nullptr;
    int m_SavedLOD = Shader::GetGlobalMaximumLOD();
};

TEST_F(ShaderVariantWarmUpTest, ListedVariantsOfPassesWithinTheLevelOfDetailAreBuilt)
{
    Shader::SetGlobalMaximumLOD(200);
    List(m_Fancy, kForwardBase);
    ASSERT_FALSE(FancyBuilt(0, 0));
    m_Collection->WarmUp();
    EXPECT_TRUE(m_Collection->IsWarmedUp());
    EXPECT_TRUE(FancyBuilt(0, 0));
    EXPECT_TRUE(FancyBuilt(0, 1));
    EXPECT_FALSE(FancyBuilt(0, 2)) << "another light mode";
    EXPECT_FALSE(FancyBuilt(1, 0)) << "above the level of detail";
}

TEST_F(ShaderVariantWarmUpTest, EverySubShaderWithinTheLevelOfDetailWarmsUp)
{
    Shader::SetGlobalMaximumLOD(300);
    List(m_Fancy, kForwardBase);
    m_Collection->WarmUp();
    EXPECT_TRUE(FancyBuilt(0, 0));
    EXPECT_TRUE(FancyBuilt(1, 0));
}

TEST_F(ShaderVariantWarmUpTest, OnlyTheFirstWarmUpDraws)
{
    m_Collection->WarmUp();
    EXPECT_TRUE(m_Collection->IsWarmedUp()) << "an empty collection counts as warmed up";
    List(m_Fancy, kForwardBase);
    m_Collection->WarmUp();
    EXPECT_FALSE(FancyBuilt(0, 0));
}

TEST_F(ShaderVariantWarmUpTest, LightModesAboveTheLastFindNoPasses)
{
    List(m_Fancy, 14);
    m_Collection->WarmUp();
    EXPECT_FALSE(FancyBuilt(0, 0));
}

TEST_F(ShaderVariantWarmUpTest, WarmUpLeavesTheDeviceMatricesAndFrameAsTheyWere)
{
    Matrix4x4f projection;
    projection.SetOrtho(-2, 2, -2, 2, 0.5f, 10);
    m_Device->StoreProjectionMatrix(projection);
    List(m_Fancy, kForwardBase);
    ASSERT_FALSE(m_Device->IsInsideFrame());
    m_Collection->WarmUp();
    EXPECT_TRUE(FancyBuilt(0, 0));
    EXPECT_FALSE(m_Device->IsInsideFrame());
    EXPECT_EQ(std::memcmp(m_Device->FetchProjectionMatrix().GetPtr(), projection.GetPtr(),
                          sizeof(float) * 16),
              0);
}

TEST_F(ShaderVariantWarmUpTest, NothingIsDrawnOnTheNullDevice)
{
    GfxDeviceNull null;
    SetGfxDevice(&null);
    List(m_Fancy, kForwardBase);
    m_Collection->WarmUp();
    SetGfxDevice(m_Device.get());
    EXPECT_TRUE(m_Collection->IsWarmedUp());
    EXPECT_FALSE(FancyBuilt(0, 0));
}

// Graphics start-up warms up the collections the graphics settings list; entries that name
// nothing are passed over.
TEST_F(ShaderVariantWarmUpTest, GraphicsSettingsWarmUpTheirPreloadedCollections)
{
    RegisterGraphicsSettingsClass();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    auto* settings = static_cast<GraphicsSettings*>(ProduceObject(
        GraphicsSettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    List(m_Fancy, kForwardBase);
    settings->GetPreloadedShaders() = {PPtr<ShaderVariantCollection>(987654321),
                                       PPtr<ShaderVariantCollection>(m_Collection)};
    settings->WarmUpPreloadedShaders();
    EXPECT_TRUE(m_Collection->IsWarmedUp());
    EXPECT_TRUE(FancyBuilt(0, 0));
    DeleteObjectAndFree(settings);
}
