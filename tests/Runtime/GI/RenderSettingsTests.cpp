#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GI/LightingTransfer.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include "tests/Runtime/GI/StoredFormReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class RenderSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterRenderSettingsClass();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        BuiltinShaderParamNames::Create();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
        SetGfxDevice(nullptr);
    }

    RenderSettings& Make()
    {
        Object* object = ProduceObject(RenderSettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return *static_cast<RenderSettings*>(object);
    }

    Vector4f Builtin(const char* name) const
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return index >= 0 ? m_Device.GetBuiltinParamValues().GetVectorParam(index) : Vector4f();
    }

    GfxDeviceNull m_Device;
    std::vector<Object*> m_Objects;
};

// An older stream: a former ambient colour (version 1), or the three colours with their
// intensity and mode.
struct StoredSettings
{
    int version = 8;
    float colour[4] = {0.2f, 0.3f, 0.4f, 1.0f};
    float intensity = 0.5f;
    std::int32_t mode = 1;
    static const char* TypeName() { return "RenderSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(version);
        LightingTransfer::ColorRecord record{colour};
        if (version == 1)
        {
            transfer.Transfer(record, "m_AmbientLight");
            return;
        }
        for (const char* name : {"m_AmbientSkyColor", "m_AmbientEquatorColor", "m_AmbientGroundColor"})
            transfer.Transfer(record, name);
        transfer.Transfer(intensity, "m_AmbientIntensity");
        transfer.Transfer(mode, "m_AmbientMode");
    }
};

} // namespace

TEST_F(RenderSettingsTest, OlderStreamsAreUpgradedByVersion)
{
    const struct
    {
        int version;
        float scale; // of the stored colour in the three colour fields
        std::int32_t mode;
    } cases[] = {
        {1, 1.0f, RenderSettings::kAmbientFlat}, // the former colour in all three, flat
        {6, 0.5f, RenderSettings::kAmbientTrilight}, // colours times the intensity
        {8, 1.0f, RenderSettings::kAmbientTrilight}, // as stored
    };
    for (const auto& c : cases)
    {
        RenderSettings& settings = Make();
        StoredSettings stored;
        stored.version = c.version;
        SafeReadStoredForm(stored, settings);
        EXPECT_EQ(settings.m_AmbientMode, c.mode) << c.version;
        for (const ColorRGBA* colour :
             {&settings.m_AmbientSkyColor, &settings.m_AmbientEquatorColor, &settings.m_AmbientGroundColor})
        {
            EXPECT_FLOAT_EQ(colour->r, 0.2f * c.scale) << c.version;
            EXPECT_FLOAT_EQ(colour->b, 0.4f * c.scale) << c.version;
            EXPECT_FLOAT_EQ(colour->a, c.scale) << c.version;
        }
    }
}

TEST_F(RenderSettingsTest, ConsistencyCheckRoundsAndClamps)
{
    const struct
    {
        std::int32_t resolution, expected;
    } resolutions[] = {{0, 16}, {3, 16}, {5, 16}, {6, 16}, {100, 128}, {96, 128}, {200, 256}, {3000, 2048}};
    for (const auto& c : resolutions)
        EXPECT_EQ(NearestReflectionResolution(c.resolution), c.expected) << c.resolution;
    EXPECT_EQ(NearestReflectionResolution(40), 32);
    EXPECT_EQ(NearestReflectionResolution(48), 64); // a tie goes to the larger

    RenderSettings& settings = Make();
    settings.m_FogDensity = -1.0f;
    settings.m_HaloStrength = 2.0f;
    settings.m_ReflectionBounces = 9;
    settings.m_LinearFogStart = 5.0f;
    settings.m_LinearFogEnd = 5.0f;
    settings.m_FlareStrength = 7.0f;
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_FogDensity, 0.0f);
    EXPECT_EQ(settings.m_HaloStrength, 1.0f);
    EXPECT_EQ(settings.m_ReflectionBounces, 5);
    EXPECT_FLOAT_EQ(settings.m_LinearFogEnd, 5.01f);
    EXPECT_EQ(settings.m_FlareStrength, 7.0f);
    settings.m_ReflectionBounces = 0;
    settings.m_FogDensity = 2.0f;
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_ReflectionBounces, 1);
    EXPECT_EQ(settings.m_FogDensity, 1.0f);
}

TEST_F(RenderSettingsTest, FogValuesAndKeywordsByMode)
{
    PassContext::CreateGlobal();
    PassContext& global = *PassContext::GetGlobal();
    RenderSettings& settings = Make();
    settings.m_LinearFogStart = 10.0f;
    settings.m_LinearFogEnd = 60.0f;
    settings.m_FogDensity = 0.5f;

    settings.m_FogMode = RenderSettings::kFogLinear;
    settings.SetFogEnabled(true);
    EXPECT_EQ(Builtin("velta_FogStart"), Vector4f(10, 10, 10, 10));
    const Vector4f linear = Builtin("velta_FogParams");
    EXPECT_FLOAT_EQ(linear.x, 0.5f * 1.2011224f);
    EXPECT_FLOAT_EQ(linear.y, 0.5f * 1.442695f);
    EXPECT_FLOAT_EQ(linear.z, -1.0f / 50.0f);
    EXPECT_FLOAT_EQ(linear.w, 60.0f / 50.0f);
    EXPECT_TRUE(global.keywords.IsEnabled(ShaderKeyword::Create("FOG_LINEAR")));

    settings.m_FogMode = RenderSettings::kFogExponentialSquared;
    settings.UpdateFog();
    EXPECT_EQ(Builtin("velta_FogParams").z, 0.0f);
    EXPECT_FALSE(global.keywords.IsEnabled(ShaderKeyword::Create("FOG_LINEAR")));
    EXPECT_TRUE(global.keywords.IsEnabled(ShaderKeyword::Create("FOG_EXP2")));

    settings.SetFogEnabled(false);
    EXPECT_EQ(Builtin("velta_FogStart"), Vector4f(10000, 10000, 10000, 10000));
    EXPECT_EQ(Builtin("velta_FogEnd"), Vector4f(20000, 20000, 20000, 20000));
    EXPECT_EQ(Builtin("velta_FogDensity"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(Builtin("velta_FogParams"), Vector4f(0, 0, 0, 0));
    for (const char* keyword : {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"})
        EXPECT_FALSE(global.keywords.IsEnabled(ShaderKeyword::Create(keyword))) << keyword;
    PassContext::DestroyGlobal();

    float amount = 0;
    float one = 0;
    ComputeExp2FogAmount(2.0f, 0.5f, amount, one);
    EXPECT_FLOAT_EQ(amount, 1.0f - std::exp(-1.0f));
    EXPECT_EQ(one, 1.0f);
}

TEST_F(RenderSettingsTest, AmbientProbeByMode)
{
    RenderSettings& settings = Make();
    // Colours whose linear form is easy: 0 and 1 stay as they are.
    settings.m_AmbientSkyColor = ColorRGBA(1, 0, 0, 1);
    settings.m_AmbientEquatorColor = ColorRGBA(0, 1, 0, 1);
    settings.m_AmbientGroundColor = ColorRGBA(0, 0, 1, 1);
    SphericalHarmonicsL2 gradient;
    gradient.AddAmbient(Vector3f(0, 1, 0));
    gradient.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBA(1, -1, 0, 0));
    gradient.AddDirectionalLight(Vector3f(0, -1, 0), ColorRGBA(0, -1, 1, 0));
    SphericalHarmonicsL2 flat;
    flat.AddAmbient(Vector3f(1, 0, 0));
    settings.m_AmbientProbe.sh[0] = 4.0f;

    const struct
    {
        std::int32_t mode;
        std::int32_t skybox;
        float intensity;
        const SphericalHarmonicsL2* expected; // null: the stored probe scaled by the intensity
    } cases[] = {
        {RenderSettings::kAmbientTrilight, 0, 1.0f, &gradient},
        {2, 0, 1.0f, &gradient},                         // behaves as the gradient
        {RenderSettings::kAmbientFlat, 0, 1.0f, &flat},
        {RenderSettings::kAmbientSkybox, 0, 1.0f, &flat}, // no skybox material: flat sky colour
        {RenderSettings::kAmbientSkybox, 5, 1.0f, nullptr},
        {RenderSettings::kAmbientCustom, 0, 0.5f, &settings.m_AmbientProbe}, // intensity ignored
    };
    for (const auto& c : cases)
    {
        settings.m_AmbientMode = c.mode;
        settings.m_SkyboxMaterial = c.skybox;
        settings.m_AmbientIntensity = c.intensity;
        settings.UpdateAmbientProbe();
        for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
        {
            const float expected = c.expected != nullptr ? c.expected->sh[i] : settings.m_AmbientProbe.sh[i];
            EXPECT_NEAR(settings.GetDerivedAmbientProbe().sh[i], expected, 1e-5f) << c.mode << " " << i;
        }
    }
    // Setting a colour from script updates the probe at once.
    settings.m_AmbientMode = RenderSettings::kAmbientFlat;
    settings.SetAmbientSkyColor(ColorRGBA(0, 0, 1, 1));
    EXPECT_GT(settings.GetDerivedAmbientProbe().Coefficient(2, 0), 0.0f);
    EXPECT_EQ(settings.GetDerivedAmbientProbe().Coefficient(0, 0), 0.0f);
}

TEST_F(RenderSettingsTest, IndirectSpecularNeedsASkybox)
{
    RenderSettings& settings = Make();
    settings.m_AmbientProbe.Coefficient(0, 0) = 0.5f;
    settings.m_ReflectionIntensity = 0.5f;
    settings.UpdateIndirectSpecularColor();
    EXPECT_EQ(settings.m_IndirectSpecularColor, ColorRGBA(0, 0, 0, 1));
    settings.m_SkyboxMaterial = 7;
    settings.UpdateIndirectSpecularColor();
    EXPECT_EQ(settings.m_IndirectSpecularColor.a, 0.5f);
    EXPECT_GT(settings.m_IndirectSpecularColor.r, 0.0f);
    EXPECT_EQ(settings.m_IndirectSpecularColor.g, 0.0f);
}
