#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Shaders/ShaderAssetFixture.h"

#include <gtest/gtest.h>

namespace
{
class GraphicsSettingsTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        RegisterGraphicsSettingsClass();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }

    GraphicsSettings& MakeSettings()
    {
        Object* object = ProduceObject(GraphicsSettings::s_TypeRecord, 0, kMemBaseObject,
                                       kCreateObjectDefault);
        m_Objects.push_back(object);
        auto& settings = static_cast<GraphicsSettings&>(*object);
        settings.ResetToDefaults();
        return settings;
    }
};

// Stored data of an older version with both lighting flags set.
struct StoredLightingFlags
{
    static constexpr const char* kClass = "GraphicsSettings";
    int version;
    bool linearIntensity = true;
    bool colorTemperature = true;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(version);
        transfer.Transfer(linearIntensity, "m_LightsUseLinearIntensity");
        transfer.Transfer(colorTemperature, "m_LightsUseColorTemperature");
        transfer.Align();
    }
};
} // namespace

TEST_F(GraphicsSettingsTest, StoredSettingsReadBackPlainAndGuided)
{
    GraphicsSettings& source = MakeSettings();
    ShaderVariantCollection* collection = static_cast<ShaderVariantCollection*>(ProduceObject(
        ShaderVariantCollection::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(collection);
    source.GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>(collection));
    source.GetBuiltinShader(GraphicsSettings::kMotionVectors).m_Mode = 2;
    source.GetBuiltinShader(GraphicsSettings::kDepthNormals).m_Mode = 0;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);

    GraphicsSettings& plain = MakeSettings();
    EXPECT_EQ(ReadObjectBytes(plain, bytes), bytes.size());
    TypeTree tree;
    GenerateTypeTree(source, tree, 0);
    GraphicsSettings& guided = MakeSettings();
    SafeReadObjectBytes(guided, tree, bytes);
    for (GraphicsSettings* read : {&plain, &guided})
    {
        ASSERT_EQ(read->GetPreloadedShaders().size(), 1u);
        EXPECT_EQ(read->GetPreloadedShaders()[0].Get(), collection);
        EXPECT_EQ(read->GetBuiltinShader(GraphicsSettings::kMotionVectors).m_Mode, 2);
        EXPECT_EQ(read->GetBuiltinShader(GraphicsSettings::kDepthNormals).m_Mode, 0);
        EXPECT_EQ(read->GetTransparencySortAxis().z, 1.0f);
    }
}

TEST_F(GraphicsSettingsTest, LightingFlagsOfVersionTenOrOlderReadAsFalse)
{
    for (int version : {10, 12})
    {
        SCOPED_TRACE(version);
        StoredLightingFlags stored{version};
        GraphicsSettings& settings = MakeSettings();
        SafeReadStored(stored, settings);
        EXPECT_EQ(settings.GetLightsUseLinearIntensity(), version > 10);
        EXPECT_EQ(settings.GetLightsUseColorTemperature(), version > 10);
    }
}

TEST_F(GraphicsSettingsTest, ResetEmptiesThePreloadedListAndKeepsTheIncludedShaders)
{
    GraphicsSettings& settings = MakeSettings();
    settings.GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>(5));
    settings.GetAlwaysIncludedShaders().push_back(PPtr<Shader>(7));
    settings.GetBuiltinShader(GraphicsSettings::kLensFlare).m_Mode = 0;
    settings.ResetToDefaults();
    EXPECT_TRUE(settings.GetPreloadedShaders().empty());
    EXPECT_EQ(settings.GetAlwaysIncludedShaders().size(), 1u);
    EXPECT_EQ(settings.GetBuiltinShader(GraphicsSettings::kLensFlare).m_Mode, 1);
}
