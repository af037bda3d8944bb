#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"

#include <gtest/gtest.h>

using namespace ShaderDrawing;

namespace
{
class BuiltinShaderMaterialTest : public ShaderDrawTest
{
protected:
    Shader* ShaderWithPasses(const char* name, int passCount)
    {
        SerializedShader parsed = OnePassShader(name, {Variant(SolidColourProgram("0.0, 1.0, 0.0, 1.0"))});
        for (int i = 1; i < passCount; ++i)
            parsed.m_SubShaders[0].m_Passes.push_back(parsed.m_SubShaders[0].m_Passes[0]);
        return Build(parsed);
    }

    void TearDown() override
    {
        if (Material* material = m_Holder)
            DeleteObjectAndFree(material);
        ShaderDrawTest::TearDown();
    }

    BuiltinShaderSettings m_Entry;
    PPtr<Material> m_Holder;
};
} // namespace

TEST_F(BuiltinShaderMaterialTest, AShaderWithEnoughPassesFillsTheHolderOnceWithAHiddenMaterial)
{
    EXPECT_EQ(m_Entry.GetMaterial(m_Holder, 1), nullptr) << "no shader";
    EXPECT_EQ(m_Holder.GetInstanceID(), 0);

    Shader* deferred = ShaderWithPasses("Custom/Deferred", 2);
    m_Entry.m_Shader = PPtr<Shader>(deferred);
    EXPECT_EQ(m_Entry.GetMaterial(m_Holder, 2), deferred);
    Material* made = m_Holder;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetShader(), deferred);
    EXPECT_EQ(made->GetHideFlags(), 61u);
    EXPECT_EQ(m_Entry.GetMaterial(m_Holder, 2), deferred);
    EXPECT_EQ(static_cast<Material*>(m_Holder), made) << "kept, not made again";

    // Another shader in the entry: the same material takes it.
    Shader* other = ShaderWithPasses("Custom/Other", 1);
    m_Entry.m_Shader = PPtr<Shader>(other);
    EXPECT_EQ(m_Entry.GetMaterial(m_Holder, 1), other);
    EXPECT_EQ(static_cast<Material*>(m_Holder), made);
    EXPECT_EQ(made->GetShader(), other);
}

TEST_F(BuiltinShaderMaterialTest, TooFewPassesAreReportedEveryTimeAndTheHolderStaysEmpty)
{
    Shader* onePass = ShaderWithPasses("Custom/OnePass", 1);
    m_Entry.m_Shader = PPtr<Shader>(onePass);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        ScopedLogCapture capture;
        EXPECT_EQ(m_Entry.GetMaterial(m_Holder, 2), nullptr);
        ASSERT_EQ(capture.CountOfType(kLogTypeError), 1u);
        EXPECT_TRUE(capture.Contains("This custom render path shader needs to have at least 2 passes."));
        EXPECT_EQ(m_Holder.GetInstanceID(), 0);
    }
}

TEST_F(BuiltinShaderMaterialTest, TheTierInForceIsTheDevicesActiveTier)
{
    RegisterGraphicsSettingsClass();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    auto* settings = static_cast<GraphicsSettings*>(ProduceObject(
        GraphicsSettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    settings->ResetToDefaults();
    const int saved = GetGraphicsCaps().activeTier;
    for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
    {
        GetGraphicsCaps().activeTier = tier;
        EXPECT_EQ(&settings->GetCurrentTierSettings(), &settings->GetTierSettings(tier));
    }
    GetGraphicsCaps().activeTier = saved;
    DeleteObjectAndFree(settings);
}
