#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/SharedLightmapSettingsData.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
Hash128 HashOf(std::uint8_t first)
{
    Hash128 hash;
    hash.bytes[0] = first;
    hash.bytes[15] = std::uint8_t(first + 1);
    return hash;
}

// A stored layout written by another version of the class: the fields a test names, at the
// versions it gives.
struct StoredGISettings
{
    int version = 1;
    bool writeDynamicEnvironment = false;
    bool dynamicEnvironment = false;
    static const char* TypeName() { return "GISettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(version);
        if (writeDynamicEnvironment)
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
        transfer.Align();
    }
};

struct StoredTextureReference
{
    std::int32_t fileId = 0;
    std::int64_t pathId = 0;
    static const char* TypeName() { return "PPtr<Texture2D>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fileId, "m_FileID");
        transfer.Transfer(pathId, "m_PathID");
    }
};

struct StoredLightmapData
{
    StoredTextureReference indirect;
    static const char* TypeName() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(1);
        transfer.Transfer(indirect, "m_IndirectLightmap");
    }
};

struct StoredSettings
{
    int version = 9;
    std::int32_t lightmapsMode = 0;
    StoredGISettings gi;
    std::vector<StoredLightmapData> lightmaps;
    static const char* TypeName() { return "LightmapSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(version);
        transfer.Transfer(lightmaps, "m_Lightmaps");
        transfer.Transfer(lightmapsMode, "m_LightmapsMode");
        transfer.Transfer(gi, "m_GISettings");
    }
};

struct RecordingRemapper : GenerateIDFunctor
{
    std::int32_t GenerateInstanceID(std::int32_t instanceId, std::uint32_t) override
    {
        seen.push_back(instanceId);
        return instanceId + 1000;
    }
    std::vector<std::int32_t> seen;
};

class LightmapSettingsTransferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterTextureClasses();
        RegisterLightmapSettingsClass();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        Texture::InitializeClass();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
        Texture::CleanupClass();
        SetGfxDevice(nullptr);
    }

    template <class T>
    T* Make()
    {
        Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<T*>(object);
    }

    // Every array holds one record, two lightmaps, the GI settings off their defaults.
    LightmapSettings* MakeFilled()
    {
        LightmapSettings* settings = Make<LightmapSettings>();
        EnlightenSceneMapping& mapping = settings->m_EnlightenSceneMapping;
        EnlightenRendererInformation renderer;
        renderer.renderer = 41;
        renderer.dynamicLightmapSTInSystem[2] = 0.25f;
        renderer.instanceHash = HashOf(7);
        mapping.m_Renderers.push_back(renderer);
        EnlightenSystemInformation system;
        system.rendererSize = 1;
        system.atlasOffsetX = 3;
        system.inputSystemHash = HashOf(9);
        mapping.m_Systems.push_back(system);
        mapping.m_Probesets.push_back(HashOf(11));
        mapping.m_SystemAtlases.push_back({128, HashOf(13), 0});
        mapping.m_TerrainChunks.push_back({0, 2, 1});
        mapping.BuildRendererIndex();
        settings->m_LightProbes = 77;
        settings->m_Lightmaps = {{1, 2, 3}, {4, 0, 6}};
        settings->SetLightmapsMode(0);
        settings->m_GISettings.m_AlbedoBoost = 2.5f;
        settings->m_GISettings.m_EnableRealtimeLightmaps = 0;
        settings->m_ShadowMaskMode = 1;
        return settings;
    }

    static dynamic_array<std::uint8_t> Write(LightmapSettings& settings)
    {
        dynamic_array<std::uint8_t> bytes(kMemTest);
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        settings.TransferWrite(transfer);
        EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
        return bytes;
    }

    static std::uint64_t Read(dynamic_array<std::uint8_t>& bytes, LightmapSettings& settings)
    {
        MemoryCacheReader reader(bytes);
        StreamReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
        settings.TransferRead(transfer);
        return transfer.GetCachedReader().EndRead();
    }

    // Reads what the stored layout writes, guided by its own type tree.
    template <class Stored>
    static void SafeRead(Stored& stored, LightmapSettings& settings)
    {
        TypeTree tree;
        {
            TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
            build.Transfer(stored, "Base");
        }
        dynamic_array<std::uint8_t> bytes(kMemTest);
        {
            MemoryCacheWriter writer(bytes);
            StreamWriteTransfer write(0);
            write.GetCachedWriter().InitWrite(writer);
            write.Transfer(stored, "Base");
            ASSERT_TRUE(write.GetCachedWriter().CompleteWriting());
        }
        MemoryCacheReader reader(bytes);
        TypeTreeSafeReadTransfer read;
        read.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemBaseObject)
            .InitRead(reader, 0, bytes.size());
        ASSERT_NE(read.BeginNode("Base", "LightmapSettings", nullptr, 0), 0);
        settings.TransferSafeRead(read);
        read.EndNode();
        read.GetCachedReader().EndRead();
    }

    GfxDeviceNull m_Device;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(LightmapSettingsTransferTest, BinaryFormRoundTripsWithRecordSizesAndRebuiltLookup)
{
    LightmapSettings* source = MakeFilled();
    dynamic_array<std::uint8_t> bytes = Write(*source);
    // Five counts with one record each, the probes reference, two lightmaps, the mode, the GI
    // settings with their padding and the shadow-mask mode.
    const std::size_t mapping = 5 * 4 + 48 + 52 + 16 + 24 + 12;
    ASSERT_EQ(bytes.size(), mapping + 12 + 4 + 2 * 36 + 4 + 24 + 4);
    std::int32_t lightProbes = 0;
    std::memcpy(&lightProbes, bytes.data() + mapping, 4);
    EXPECT_EQ(lightProbes, 77);

    LightmapSettings* read = Make<LightmapSettings>();
    EXPECT_EQ(Read(bytes, *read), bytes.size());
    const EnlightenSceneMapping& mapped = read->m_EnlightenSceneMapping;
    ASSERT_EQ(mapped.m_Renderers.size(), 1u);
    EXPECT_EQ(mapped.m_Renderers[0].dynamicLightmapSTInSystem[2], 0.25f);
    EXPECT_EQ(mapped.GetRendererInstanceHash(41), HashOf(7));
    EXPECT_EQ(mapped.GetRendererSystemHash(41), HashOf(9));
    EXPECT_EQ(mapped.m_Systems[0].atlasOffsetX, 3);
    EXPECT_EQ(mapped.m_Probesets, std::vector<Hash128>{HashOf(11)});
    EXPECT_EQ(mapped.m_SystemAtlases[0].atlasHash, HashOf(13));
    EXPECT_EQ(mapped.m_TerrainChunks[0].numChunksInX, 2);
    EXPECT_EQ(read->m_LightProbes, 77);
    ASSERT_EQ(read->m_Lightmaps.size(), 2u);
    EXPECT_EQ(read->m_Lightmaps[1].m_Lightmap, 4);
    EXPECT_EQ(read->m_Lightmaps[1].m_ShadowMask, 6);
    EXPECT_EQ(read->GetLightmapsMode(), 0);
    EXPECT_EQ(read->m_GISettings.m_AlbedoBoost, 2.5f);
    EXPECT_EQ(read->m_GISettings.m_EnableRealtimeLightmaps, 0);
    EXPECT_EQ(read->m_ShadowMaskMode, 1);
}

TEST_F(LightmapSettingsTransferTest, EmptyMappingWritesFiveZeroCountsAndReadsBackEmpty)
{
    LightmapSettings* source = Make<LightmapSettings>();
    dynamic_array<std::uint8_t> bytes = Write(*source);
    ASSERT_GE(bytes.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    LightmapSettings* read = MakeFilled();
    EXPECT_EQ(Read(bytes, *read), bytes.size());
    EXPECT_TRUE(read->m_EnlightenSceneMapping.m_Renderers.empty());
    EXPECT_EQ(read->m_EnlightenSceneMapping.FindRendererInformation(41), nullptr);
    EXPECT_TRUE(read->m_Lightmaps.empty());
    EXPECT_EQ(read->GetLightmapsMode(), 1);
}

TEST_F(LightmapSettingsTransferTest, SwappedReadReadsTheOtherByteOrder)
{
    LightmapSettings* source = Make<LightmapSettings>();
    source->m_LightProbes = 0x01020304;
    source->m_Lightmaps = {{5, 6, 7}};
    source->m_ShadowMaskMode = 0x0A0B0C0D;
    dynamic_array<std::uint8_t> bytes = Write(*source);
    ASSERT_EQ(bytes.size(), 104u);
    auto reverse = [&](std::size_t at, std::size_t size) {
        std::reverse(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + size));
    };
    // The five counts, the probes reference, the lightmap count and its three references, the
    // mode, the GI words (not the booleans or their padding) and the shadow-mask mode.
    for (std::size_t at = 0; at < 20; at += 4)
        reverse(at, 4);
    for (std::size_t at : {20u, 36u, 48u, 60u})
    {
        reverse(at, 4);
        reverse(at + 4, 8);
    }
    reverse(32, 4);
    for (std::size_t at = 72; at < 96; at += 4)
        reverse(at, 4);
    reverse(100, 4);
    LightmapSettings* read = Make<LightmapSettings>();
    MemoryCacheReader reader(bytes);
    StreamReadSwapTransfer transfer(kTransferSwapEndianess);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    read->TransferReadSwapped(transfer);
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size());
    EXPECT_EQ(read->m_LightProbes, 0x01020304);
    ASSERT_EQ(read->m_Lightmaps.size(), 1u);
    EXPECT_EQ(read->m_Lightmaps[0].m_ShadowMask, 7);
    EXPECT_EQ(read->GetLightmapsMode(), 1);
    EXPECT_EQ(read->m_GISettings.m_BounceScale, 1.0f);
    EXPECT_EQ(read->m_ShadowMaskMode, 0x0A0B0C0D);
}

TEST_F(LightmapSettingsTransferTest, RealtimeEnvironmentWithoutBakedLightmapsIsStoredAsZero)
{
    LightmapSettings* source = Make<LightmapSettings>();
    source->m_GISettings.m_EnvironmentLightingMode = 1;
    source->m_GISettings.m_EnableBakedLightmaps = 0;
    dynamic_array<std::uint8_t> bytes = Write(*source);
    EXPECT_EQ(source->m_GISettings.m_EnvironmentLightingMode, 1);
    LightmapSettings* read = Make<LightmapSettings>();
    Read(bytes, *read);
    EXPECT_EQ(read->m_GISettings.m_EnvironmentLightingMode, 0);
    EXPECT_EQ(read->m_GISettings.m_EnableBakedLightmaps, 0);
}

TEST_F(LightmapSettingsTransferTest, TypeTreeNamesTheFieldsWithTheirVersions)
{
    LightmapSettings* settings = Make<LightmapSettings>();
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.BeginNode("Base", "LightmapSettings", settings, 0);
        settings->TransferBuildTypeTree(build);
        build.EndNode();
    }
    EXPECT_EQ(tree.Root().Node().m_Version, 9);
    std::vector<std::string> fields;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.Next())
        fields.push_back(std::string(field.Name()) + " " + field.Type());
    EXPECT_EQ(fields,
              (std::vector<std::string>{"m_EnlightenSceneMapping EnlightenSceneMapping",
                                        "m_LightProbes PPtr<LightProbes>", "m_Lightmaps vector",
                                        "m_LightmapsMode int", "m_GISettings GISettings",
                                        "m_ShadowMaskMode int"}));
    const TypeTreeIterator mode = tree.Root().FindChildByPath("m_LightmapsMode");
    EXPECT_NE(mode.Node().m_MetaFlag & kMetaAlignBytes, 0u);
    EXPECT_EQ(tree.Root().FindChildByPath("m_GISettings").Node().m_Version, 2);
    EXPECT_EQ(tree.Root().FindChildByPath("m_GISettings.m_EnableRealtimeLightmaps").Type(),
              std::string("bool"));
    EXPECT_EQ(tree.Root().FindChildByPath("m_Lightmaps.Array.data").Node().m_Version, 2);
    EXPECT_EQ(tree.Root().FindChildByPath("m_Lightmaps.Array.data.m_ShadowMask").Type(),
              std::string("PPtr<Texture2D>"));
    EXPECT_EQ(tree.Root()
                  .FindChildByPath("m_EnlightenSceneMapping.m_Systems.Array.data.rendererIndex")
                  .Type(),
              std::string("unsigned int"));
}

TEST_F(LightmapSettingsTransferTest, OlderVersionsUpgradeTheLightmapsMode)
{
    struct Case
    {
        int version;
        std::int32_t stored;
        std::int32_t expected;
    };
    for (const Case& c : {Case{3, 0, 1}, Case{9, 0, 0}, Case{8, 2, 1}, Case{9, 2, 2}})
    {
        StoredSettings stored;
        stored.version = c.version;
        stored.lightmapsMode = c.stored;
        stored.gi.version = 2;
        LightmapSettings* settings = Make<LightmapSettings>();
        SafeRead(stored, *settings);
        EXPECT_EQ(settings->GetLightmapsMode(), c.expected) << "version " << c.version;
    }
}

TEST_F(LightmapSettingsTransferTest, VersionOneKeepsOnlyBakedLightmaps)
{
    StoredSettings stored;
    stored.version = 1;
    stored.gi.version = 2;
    LightmapSettings* settings = Make<LightmapSettings>();
    SafeRead(stored, *settings);
    EXPECT_EQ(settings->m_GISettings.m_EnableBakedLightmaps, 1);
    EXPECT_EQ(settings->m_GISettings.m_EnableRealtimeLightmaps, 0);
    EXPECT_EQ(settings->GetSharedData().modeWord, 1);
}

TEST_F(LightmapSettingsTransferTest, OldGISettingsTakeTheEnvironmentModeFromDynamicEnv)
{
    struct Case
    {
        bool written;
        bool dynamicEnvironment;
        std::int32_t expected;
    };
    for (const Case& c : {Case{false, false, 0}, Case{true, false, 1}, Case{true, true, 0}})
    {
        StoredSettings stored;
        stored.gi.writeDynamicEnvironment = c.written;
        stored.gi.dynamicEnvironment = c.dynamicEnvironment;
        LightmapSettings* settings = Make<LightmapSettings>();
        settings->m_GISettings.m_EnvironmentLightingMode = 7;
        SafeRead(stored, *settings);
        EXPECT_EQ(settings->m_GISettings.m_EnvironmentLightingMode, c.expected)
            << c.written << c.dynamicEnvironment;
    }
}

TEST_F(LightmapSettingsTransferTest, OldLightmapDataReadsTheIndirectLightmapAsDirectional)
{
    StoredSettings stored;
    stored.gi.version = 2;
    stored.lightmaps.resize(1);
    stored.lightmaps[0].indirect.fileId = 55;
    LightmapSettings* settings = Make<LightmapSettings>();
    SafeRead(stored, *settings);
    ASSERT_EQ(settings->m_Lightmaps.size(), 1u);
    EXPECT_EQ(settings->m_Lightmaps[0].m_DirLightmap, 55);
    EXPECT_EQ(settings->m_Lightmaps[0].m_Lightmap, 0);
}

TEST_F(LightmapSettingsTransferTest, RemapVisitsRenderersProbesThenTexturesInOrder)
{
    LightmapSettings* settings = MakeFilled();
    RecordingRemapper remapper;
    ReferenceRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&remapper);
    settings->TransferRemapReferences(transfer);
    EXPECT_EQ(remapper.seen, (std::vector<std::int32_t>{41, 77, 1, 2, 3, 4, 0, 6}));
    EXPECT_EQ(settings->m_EnlightenSceneMapping.m_Renderers[0].renderer, 1041);
    EXPECT_EQ(settings->m_LightProbes, 1077);
    EXPECT_EQ(settings->m_Lightmaps[1].m_ShadowMask, 1006);
}

TEST_F(LightmapSettingsTransferTest, TextureIdsComeFromTheTexturesAndAreCopiedWhenShared)
{
    Texture2D* colour = Make<Texture2D>();
    Texture2D* shadow = Make<Texture2D>();
    LightmapSettings* settings = Make<LightmapSettings>();
    settings->AppendLightmaps(1, {{colour->GetInstanceID(), 0, 0}});
    const SharedLightmapSettingsData& first = settings->GetSharedData();
    ASSERT_EQ(first.LightmapCount(), 1);
    EXPECT_EQ(std::uint32_t(first.Lightmaps()[0].lightmap), colour->TextureIdOf());
    EXPECT_EQ(first.hasShadowMask, 0);

    SharedLightmapSettingsData* held = settings->AcquireSharedData();
    settings->AppendLightmaps(2, {{0, 0, shadow->GetInstanceID()}});
    EXPECT_EQ(held->LightmapCount(), 1);
    const SharedLightmapSettingsData& now = settings->GetSharedData();
    ASSERT_EQ(now.LightmapCount(), 2);
    EXPECT_EQ(std::uint32_t(now.Lightmaps()[1].shadowMask), shadow->TextureIdOf());
    EXPECT_EQ(now.hasShadowMask, 1);
    held->Release();
}
