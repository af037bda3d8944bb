#include "Runtime/GfxDevice/QualitySettings.h"

#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Meshes/LODGroupManager.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Textures/TextureGlobalSettings.h"
#include "tests/Platform/iOS/TemporaryFolder.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CountingScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }
    void RequestResolution(int width, int height, int fullscreen, int refreshRate) override
    {
        ++m_Requests;
        ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    }
    int m_Requests = 0;
};

class QualitySettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetApplicationDataFolder(m_Folder.Path());
        UserDefaults::ResetStandard();
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterQualitySettingsClass();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        SetScreenManager(&m_Screen);
    }
    void TearDown() override
    {
        SetScreenManager(nullptr);
        SetLODGroupManager(nullptr);
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
        UserDefaults::ResetStandard();
        SetApplicationDataFolder("");
    }

    QualitySettings* Make()
    {
        Object* object = ProduceObject(QualitySettings::s_TypeRecord, 0, kMemBaseObject,
                                       kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<QualitySettings*>(object);
    }
    QualitySettings* MakeDefault()
    {
        QualitySettings* settings = Make();
        settings->ResetToDefaults();
        return settings;
    }

    TemporaryFolder m_Folder;
    CountingScreen m_Screen;
    std::vector<Object*> m_Objects;
};

TEST_F(QualitySettingsTest, BuiltInLevelsRunFromFastestToFantastic)
{
    QualitySettings* settings = MakeDefault();
    ASSERT_EQ(settings->GetLevelCount(), 6);
    EXPECT_EQ(settings->GetCurrentIndex(), 5);
    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    const int budgets[] = {4, 16, 64, 256, 1024, 4096};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(settings->GetLevel(i).name.c_str(), names[i]);
        EXPECT_EQ(settings->GetLevel(i).particleRaycastBudget, budgets[i]);
    }
    EXPECT_EQ(settings->GetLevel(0).textureQuality, 1);
    EXPECT_EQ(settings->GetLevel(1).textureQuality, 0);
    EXPECT_EQ(settings->GetLevel(5).shadowCascades, 4);
    EXPECT_EQ(settings->GetLevel(4).antiAliasing, 2);
    EXPECT_TRUE(settings->GetLevel(3).softVegetation);
    EXPECT_FALSE(settings->GetLevel(3).softParticles);
    EXPECT_EQ(settings->GetLevel(2).shadowCascade2Split, 0.33333334f);
    EXPECT_EQ(settings->GetLevel(2).shadowCascade4Split.z, 0.46666667f);
}

TEST_F(QualitySettingsTest, SetCurrentIndexClampsAndStoresThePreference)
{
    QualitySettings* settings = MakeDefault();
    settings->SetCurrentIndex(-3, false);
    EXPECT_EQ(settings->GetCurrentIndex(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(QualitySettings::kPreferenceKey, -1), 0);
    settings->SetCurrentIndex(100, false);
    EXPECT_EQ(settings->GetCurrentIndex(), 5);
    EXPECT_EQ(PlayerPrefs::GetInt(QualitySettings::kPreferenceKey, -1), 5);
}

TEST_F(QualitySettingsTest, ApplyingALevelPushesItsTextureAndLODSettings)
{
    LODGroupManager lod;
    SetLODGroupManager(&lod);
    QualitySettings* settings = MakeDefault();
    settings->SetStrippedMaximumLODLevel(2);
    settings->SetCurrentIndex(0, false);
    EXPECT_EQ(GetTextureGlobalSettings().anisoMode, 0);
    EXPECT_EQ(GetTextureGlobalSettings().masterTextureLimit, 1);
    EXPECT_EQ(lod.m_LODBias, 0.3f);
    // The world plays, so the stripped maximum raises the level's 0.
    EXPECT_EQ(lod.m_MaximumLOD, 2);
    EXPECT_EQ(settings->EffectiveMaximumLODLevel(false), 0);
    settings->SetCurrentIndex(4, false);
    EXPECT_EQ(GetTextureGlobalSettings().anisoMode, 2);
    EXPECT_EQ(GetTextureGlobalSettings().masterTextureLimit, 0);
    EXPECT_EQ(lod.m_LODBias, 1.5f);
}

TEST_F(QualitySettingsTest, OnlyAntiAliasingOrVSyncChangesReapplyTheResolution)
{
    QualitySettings* settings = MakeDefault();
    const struct
    {
        int from, to;
        bool expensive;
        int requests;
    } cases[] = {
        {3, 4, true, 1},  // Good to Beautiful: anti-aliasing 0 to 2
        {2, 3, true, 0},  // Simple to Good: same anti-aliasing and vertical sync
        {1, 2, true, 1},  // Fast to Simple: vertical sync 0 to 1
        {3, 4, false, 0}, // never without the flag
    };
    for (const auto& c : cases)
    {
        settings->SetCurrentIndex(c.from, false);
        m_Screen.m_Requests = 0;
        settings->SetCurrentIndex(c.to, c.expensive);
        EXPECT_EQ(m_Screen.m_Requests, c.requests) << c.from << " to " << c.to;
    }
}

TEST_F(QualitySettingsTest, ConsistencyCheckClampsEveryField)
{
    QualitySettings* settings = Make();
    QualitySetting level;
    level.shadowCascades = 3;
    level.blendWeights = 3;
    level.lodBias = 0.0f;
    level.textureQuality = 12;
    level.shadowDistance = -5.0f;
    level.maximumLODLevel = 9;
    level.vSyncCount = -1;
    settings->Levels().assign(4, level);
    const int antiAliasing[4][2] = {{1, 0}, {3, 2}, {5, 4}, {16, 8}};
    for (int i = 0; i < 4; ++i)
        settings->GetLevel(i).antiAliasing = antiAliasing[i][0];
    settings->CheckConsistency();
    for (int i = 0; i < 4; ++i)
    {
        const QualitySetting& repaired = settings->GetLevel(i);
        EXPECT_EQ(repaired.antiAliasing, antiAliasing[i][1]);
        EXPECT_EQ(repaired.shadowCascades, 2);
        EXPECT_EQ(repaired.blendWeights, 2);
        EXPECT_EQ(repaired.lodBias, 0.01f);
        EXPECT_EQ(repaired.textureQuality, 10);
        EXPECT_EQ(repaired.shadowDistance, 0.0f);
        EXPECT_EQ(repaired.maximumLODLevel, 7);
        EXPECT_EQ(repaired.vSyncCount, 0);
    }
}

TEST_F(QualitySettingsTest, AnEmptyLevelListIsRepairedWithTheGoodLevel)
{
    QualitySettings* settings = Make();
    settings->CheckConsistency();
    ASSERT_EQ(settings->GetLevelCount(), 1);
    EXPECT_STREQ(settings->GetCurrent().name.c_str(), "Good");
    EXPECT_EQ(settings->GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTest, ActivationTakesTheStoredPreferenceClamped)
{
    QualitySettings* settings = Make();
    settings->Levels().resize(4);
    PlayerPrefs::SetInt(QualitySettings::kPreferenceKey, 9);
    settings->ActivateAfterLoad(0);
    EXPECT_EQ(settings->GetCurrentIndex(), 3);
    // Nothing is written back on activation.
    EXPECT_EQ(PlayerPrefs::GetInt(QualitySettings::kPreferenceKey, -1), 9);

    PlayerPrefs::DeleteKey(QualitySettings::kPreferenceKey);
    QualitySettings* unstored = Make();
    unstored->Levels().resize(4);
    unstored->SetCurrentIndex(2, false);
    PlayerPrefs::DeleteKey(QualitySettings::kPreferenceKey);
    unstored->ActivateAfterLoad(0);
    EXPECT_EQ(unstored->GetCurrentIndex(), 2);
}

TEST_F(QualitySettingsTest, AStoredPreferenceOfAnotherKindFallsBackWithAWarning)
{
    QualitySettings* settings = MakeDefault();
    settings->SetCurrentIndex(1, false);
    PlayerPrefs::SetString(QualitySettings::kPreferenceKey, "high");
    ScopedLogCapture capture;
    settings->ActivateAfterLoad(0);
    EXPECT_EQ(settings->GetCurrentIndex(), 1);
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
    EXPECT_TRUE(capture.Contains("VeltaGraphicsQuality"));
}

TEST_F(QualitySettingsTest, ShadowDistanceIsNeverNegative)
{
    QualitySettings* settings = MakeDefault();
    settings->SetShadowDistance(-4.0f);
    EXPECT_EQ(settings->GetCurrent().shadowDistance, 0.0f);
    settings->SetShadowDistance(33.0f);
    EXPECT_EQ(settings->GetCurrent().shadowDistance, 33.0f);
}

TEST_F(QualitySettingsTest, BinaryRoundTripKeepsEveryLevel)
{
    QualitySettings* written = MakeDefault();
    written->SetCurrentIndex(2, false);
    written->SetStrippedMaximumLODLevel(3);
    written->GetLevel(4).name = "Custom level";
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*written);
    QualitySettings* read = Make();
    EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
    ASSERT_EQ(read->GetLevelCount(), 6);
    EXPECT_EQ(read->GetCurrentIndex(), 2);
    EXPECT_EQ(read->GetStrippedMaximumLODLevel(), 3);
    EXPECT_STREQ(read->GetLevel(4).name.c_str(), "Custom level");
    EXPECT_EQ(read->GetLevel(5).lodBias, 2.0f);
    EXPECT_TRUE(read->GetLevel(5).billboardsFaceCameraPosition);
}

// A version-1 level, which kept a vertical-sync switch.
struct StoredVersion1Level
{
    basic_string name = "Old";
    std::int32_t pixelLightCount = 7;
    bool syncToVBL = true;

    static const char* TypeName() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(1);
        transfer.Transfer(name, "name");
        transfer.Align();
        transfer.Transfer(pixelLightCount, "pixelLightCount");
        transfer.Transfer(syncToVBL, "syncToVBL");
        transfer.Align();
    }
};

// Version-4 quality settings with version-1 levels.
struct StoredVersion4Settings
{
    std::int32_t current = 0;
    std::vector<StoredVersion1Level> levels;
    std::int32_t mobile = 1;
    std::int32_t editor = 4;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(4);
        transfer.Transfer(current, "m_CurrentQuality");
        transfer.Transfer(levels, "m_QualitySettings");
        transfer.Transfer(mobile, "m_DefaultMobileQuality");
        transfer.Transfer(editor, "m_EditorQuality");
    }
};

template <class Stored>
QualitySettings* SafeReadInto(QualitySettings* settings, Stored& stored)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.BeginNode("Base", "QualitySettings", &stored, 0);
        stored.Transfer(build);
        build.EndNode();
    }
    dynamic_array<std::uint8_t> bytes(kMemTest);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(writer);
        stored.Transfer(write);
        EXPECT_TRUE(write.GetCachedWriter().CompleteWriting());
    }
    SafeReadObjectBytes(*settings, tree, bytes);
    return settings;
}

TEST_F(QualitySettingsTest, OldDataConvertsVSyncAndTakesTheMobileDefault)
{
    StoredVersion4Settings stored;
    stored.levels.resize(2);
    stored.levels[1].syncToVBL = false;
    QualitySettings* settings = SafeReadInto(Make(), stored);
    ASSERT_EQ(settings->GetLevelCount(), 2);
    EXPECT_EQ(settings->GetLevel(0).vSyncCount, 1);
    EXPECT_EQ(settings->GetLevel(1).vSyncCount, 0);
    EXPECT_EQ(settings->GetLevel(0).pixelLightCount, 7);
    EXPECT_STREQ(settings->GetLevel(0).name.c_str(), "Old");
    EXPECT_EQ(settings->GetCurrentIndex(), 1);
}

TEST_F(QualitySettingsTest, OldDataWithSixLevelsGetsTheBuiltInNames)
{
    StoredVersion4Settings stored;
    stored.levels.resize(6);
    QualitySettings* settings = SafeReadInto(Make(), stored);
    ASSERT_EQ(settings->GetLevelCount(), 6);
    EXPECT_STREQ(settings->GetLevel(0).name.c_str(), "Fastest");
    EXPECT_STREQ(settings->GetLevel(5).name.c_str(), "Fantastic");
}

// Version-2 settings: the six levels as named fields; only "Good" is stored.
struct StoredVersion2Settings
{
    std::int32_t current = 3;
    StoredVersion1Level good;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(current, "m_CurrentQuality");
        transfer.Transfer(good, "Good");
    }
};

TEST_F(QualitySettingsTest, NamedLevelFieldsReadOverTheBuiltInLevels)
{
    StoredVersion2Settings stored;
    QualitySettings* settings = SafeReadInto(Make(), stored);
    ASSERT_EQ(settings->GetLevelCount(), 6);
    EXPECT_EQ(settings->GetLevel(3).pixelLightCount, 7);
    EXPECT_EQ(settings->GetLevel(4).pixelLightCount, 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(settings->GetLevel(i).shadowProjection, 0);
    EXPECT_STREQ(settings->GetLevel(3).name.c_str(), "Good");
}
} // namespace
