#include "Runtime/Textures/Procedural/SubstanceSystem.h"

#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Storage/Cache/AssetCache.h"
#include "Runtime/Textures/Image/OwnedImage.h"
#include "Runtime/Textures/Procedural/ProceduralClassRegistration.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/Procedural/SubstanceCache.h"
#include "Runtime/Textures/Procedural/SubstanceLinkedData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Platform/SubstanceKit/SubstanceTestPackages.h"
#include "tests/Runtime/Storage/FileSystem/ApplicationDataFolderTest.h"
#include "tests/Runtime/Textures/Procedural/ProceduralClassFixture.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kColourUID = 10;
constexpr std::uint32_t kTimeUID = 12;
constexpr std::uint32_t kImageUID = 30;
constexpr std::uint32_t kCheckerUID = 1;
constexpr std::uint32_t kFillUID = 2;

// A checker of 8 x 8 texels and a fill of 4 x 4, both from the colour input, and a "$time" input.
std::vector<std::uint8_t> BrickPackage()
{
    return SubstancePackageBytes({{kColourUID, 3}, {kTimeUID, 0}},
                                 {{kCheckerUID, kSubstanceKitRuleChecker, 0, 3, 3},
                                  {kFillUID, kSubstanceKitRuleFill, 0, 2, 2}});
}

SubstanceInput FloatInput(const char* name, std::int32_t internalType, std::uint32_t index,
                          std::vector<float> values)
{
    SubstanceInput input;
    input.name = name;
    input.type = 0;
    input.internalType = internalType;
    input.internalIndex = index;
    std::copy(values.begin(), values.end(), input.value.scalar);
    return input;
}

struct MaterialSetup
{
    std::vector<std::uint8_t> package = BrickPackage();
    std::vector<std::uint32_t> outputUIDs = {kCheckerUID, kFillUID};
    std::vector<SubstanceInput> inputs = {FloatInput("colour", 3, 0, {1.0f, 0.5f, 0.0f, 1.0f}),
                                          FloatInput("$time", 0, 1, {0.0f})};
    std::int32_t loadingBehavior = kSubstanceGenerateAtLoad;
    std::uint32_t flags = kSubstanceReadable;
    std::uint8_t hashByte = 0;
    const char* prototype = "Bricks";
    SubstanceArchive* archive = nullptr;
    // Changes to the k-th output texture before it loads.
    std::function<void(ProceduralTexture&, std::size_t)> prepareTexture;
};

std::vector<int> PixelAt(ProceduralTexture& texture, int x, int y)
{
    const int width = texture.GetBakedParameters().width;
    std::vector<std::uint8_t> pixels(std::size_t(width) * texture.GetBakedParameters().height * 4);
    if (!texture.ReadPixels32(pixels.data()))
        return {};
    const std::uint8_t* texel = pixels.data() + (std::size_t(y) * width + x) * 4;
    return {texel[0], texel[1], texel[2], texel[3]};
}

// The object model with the texture and procedural classes, the generation system, a recording
// device and an asset cache in the test's folder.
class SubstanceSystemTest : public ApplicationDataFolderTest
{
protected:
    void SetUp() override
    {
        ApplicationDataFolderTest::SetUp();
        SetGfxDevice(&m_Device);
        StartProceduralObjectModel();
        Texture::InitializeClass();
        ProceduralMaterial::InitializeClass();
        m_Cache.SetPath("Substance");
        m_Cache.SetMaximumSpace(1u << 24);
        GetSubstanceSystem()->SetAssetCache(&m_Cache);
    }
    void TearDown() override
    {
        GetSubstanceSystem()->WaitForIdle();
        for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
            if (Object* live = PPtr<Object>(*object).Get())
                DeleteObjectAndFree(live);
        m_Objects.clear();
        ProceduralMaterial::CleanupClass();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
        Texture::CleanupClass();
        SetGfxDevice(nullptr);
        ApplicationDataFolderTest::TearDown();
    }

    template <class T>
    T& Make()
    {
        Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }
    void Track(Object* object) { m_Objects.push_back(object->GetInstanceID()); }

    SubstanceArchive& MakeArchive(const std::vector<std::uint8_t>& package)
    {
        SubstanceArchive& archive = Make<SubstanceArchive>();
        auto& bytes = archive.GetData().GetPackageBytes();
        bytes.Resize(package.size());
        if (!package.empty())
            std::memcpy(bytes.data(), package.data(), package.size());
        return archive;
    }

    // A loaded material: its archive, RAW output textures, inputs and behaviour, activated.
    ProceduralMaterial& Load(const MaterialSetup& setup)
    {
        SubstanceArchive& archive = setup.archive != nullptr ? *setup.archive : MakeArchive(setup.package);
        ProceduralMaterial& material = Make<ProceduralMaterial>();
        material.SetName(setup.prototype);
        for (std::uint32_t uid : setup.outputUIDs)
        {
            ProceduralTexture& texture = Make<ProceduralTexture>();
            texture.SetName(("Output " + std::to_string(uid)).c_str());
            texture.GetOutputDesc().uidPair = std::uint64_t(uid) << 32;
            texture.GetOutputDesc().type = int(uid);
            texture.GetOutputDesc().format = 1;
            texture.SetSubstanceMaterialID(material.GetInstanceID());
            if (setup.prepareTexture)
                setup.prepareTexture(texture, material.GetTextures().size());
            texture.ActivateAfterLoad(0);
            material.GetTextures().emplace_back(texture.GetInstanceID());
        }
        material.GetSubstancePackage().SetInstanceID(archive.GetInstanceID());
        SubstanceMaterialData& data = material.GetData();
        data.inputs = setup.inputs;
        data.loadingBehavior = setup.loadingBehavior;
        data.flags = setup.flags;
        data.prototypeName = setup.prototype;
        data.hash.bytes[0] = setup.hashByte;
        material.ActivateAfterLoad(0);
        return material;
    }

    ProceduralTexture& TextureOf(ProceduralMaterial& material, std::size_t k)
    {
        return *material.GetTextures()[k].Get();
    }

    std::string CacheFile(std::uint8_t hashByte, std::uint32_t uid)
    {
        Hash128 hash;
        hash.bytes[0] = hashByte;
        return std::string(m_Cache.FolderPath(SubstanceCache::FolderName(hash).c_str(), false).c_str()) + "/" +
               std::to_string(uid) + ".cache";
    }

    void WaitForIdle() { GetSubstanceSystem()->WaitForIdle(); }
    // Polls the worker-side condition each millisecond, for at most two minutes of polls.
    static bool PollUntil(const std::function<bool()>& done)
    {
        for (int polls = 0; polls < 120000; ++polls)
        {
            if (done())
                return true;
            ThreadSleepSeconds(0.001);
        }
        return false;
    }

    TextureRecordingDevice m_Device;
    AssetCache m_Cache;
    std::vector<std::int32_t> m_Objects;
};

const std::vector<int> kOrange = {255, 128, 0, 255};
const std::vector<int> kDarkOrange = {64, 32, 0, 255};
} // namespace

TEST_F(SubstanceSystemTest, GeneratedTexturesAreCachedAndTheNextLoadReadsThemInsteadOfGenerating)
{
    MaterialSetup setup;
    setup.loadingBehavior = kSubstanceGenerateAtLoadCached;
    setup.hashByte = 7;
    ProceduralMaterial& first = Load(setup);
    EXPECT_EQ(first.GetPendingGenerations(), 1);
    WaitForIdle();
    EXPECT_EQ(first.GetPendingGenerations(), 0);
    ProceduralTexture& checker = TextureOf(first, 0);
    EXPECT_TRUE(checker.HasGeneratedImage());
    EXPECT_EQ(checker.GetOutputDesc().uploadState, kSubstanceUploadGenerated);
    EXPECT_EQ(checker.DataWidth(), 8);
    EXPECT_EQ(PixelAt(checker, 0, 0), kOrange);
    EXPECT_EQ(PixelAt(checker, 1, 0), kDarkOrange) << "cells of one texel";
    EXPECT_EQ(PixelAt(TextureOf(first, 1), 3, 3), kOrange);
    const auto upload = std::find_if(m_Device.uploads.rbegin(), m_Device.uploads.rend(),
                                     [&](const auto& u) { return u.id == checker.GetTexID(); });
    ASSERT_NE(upload, m_Device.uploads.rend());
    EXPECT_EQ(upload->width, 8);
    EXPECT_EQ(upload->bytes[4], 64) << "the device received the generated pixels";
    EXPECT_TRUE(first.GetData().HasFlag(kSubstanceCacheWritten));
    EXPECT_TRUE(std::filesystem::exists(CacheFile(7, kCheckerUID)));
    EXPECT_TRUE(std::filesystem::exists(CacheFile(7, kFillUID)));

    // Another colour with the same hash: the cache answers, so the old colour comes back.
    MaterialSetup again = setup;
    again.inputs[0] = FloatInput("colour", 3, 0, {0.0f, 0.0f, 1.0f, 1.0f});
    ProceduralMaterial& second = Load(again);
    WaitForIdle();
    EXPECT_EQ(PixelAt(TextureOf(second, 0), 0, 0), kOrange);
    EXPECT_EQ(PixelAt(TextureOf(second, 1), 0, 0), kOrange);
    EXPECT_EQ(second.GetPendingGenerations(), 0);

    // A damaged file is ignored: that output alone is generated (in the new colour) and rewritten.
    std::filesystem::resize_file(CacheFile(7, kFillUID), 21);
    ProceduralMaterial& third = Load(again);
    WaitForIdle();
    EXPECT_EQ(PixelAt(TextureOf(third, 0), 0, 0), kOrange);
    EXPECT_EQ(PixelAt(TextureOf(third, 1), 0, 0), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_GT(std::filesystem::file_size(CacheFile(7, kFillUID)), 21u);
}

TEST_F(SubstanceSystemTest, CorruptOrUnlinkablePackagesReportTheKitsErrorAndLeaveTheTextures)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> package;
        std::vector<std::uint32_t> outputs;
        bool identified;
        const char* message;
        const char* reason;
    };
    const std::vector<std::uint8_t> good = BrickPackage();
    const std::vector<Case> cases = {
        {"garbage", {1, 2, 3}, {kCheckerUID}, true,
         "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", "do not start"},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), {kCheckerUID}, true,
         "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", "need"},
        {"unidentified inputs", {'S', 'B', 'S', 1, 0}, {kCheckerUID}, false,
         "Failed to initialize substance linker", "need"},
        {"output not in the package", good, {9}, true, "Failed to pack substance (ShuffleOutputs, 4)",
         "no package computes"},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture capture;
        MaterialSetup setup;
        setup.package = c.package;
        setup.outputUIDs = c.outputs;
        for (SubstanceInput& input : setup.inputs)
            input.internalIdentifier = c.identified ? 100 + input.internalIndex : 0;
        ProceduralMaterial& material = Load(setup);
        WaitForIdle();
        EXPECT_TRUE(material.GetData().HasFlag(kSubstanceBroken)) << c.name;
        EXPECT_TRUE(capture.Contains(c.message)) << c.name;
        EXPECT_TRUE(capture.Contains(c.reason)) << c.name;
        ProceduralTexture& texture = TextureOf(material, 0);
        EXPECT_FALSE(texture.HasGeneratedImage()) << c.name;
        EXPECT_EQ(texture.GetOutputDesc().uploadState, kSubstanceUploadPlaceholder) << c.name;
        // A broken material asks for nothing more.
        material.RebuildTextures();
        EXPECT_FALSE(GetSubstanceSystem()->IsBusy()) << c.name;
    }
}

TEST_F(SubstanceSystemTest, ImageInputsComeFromTheirTextureFlippedOrStandInWhenMissing)
{
    Texture2D& source = Make<Texture2D>();
    ASSERT_TRUE(source.InitStorage(4, 4, kTexFormatRGBA32, 0, 1, -1));
    std::vector<ColorRGBA32> colours(16);
    for (int i = 0; i < 16; ++i)
        colours[i] = ColorRGBA32(std::uint8_t(i * 10), std::uint8_t(200 - i * 10), 7, 255);
    source.SetPixels32(0, colours.data(), 16);
    Texture2D& doomed = Make<Texture2D>();
    ASSERT_TRUE(doomed.InitStorage(4, 4, kTexFormatRGBA32, 0, 1, -1));

    struct Case
    {
        const char* name;
        std::int32_t texture;
        bool destroyBeforeGeneration;
        std::vector<int> topLeft;
    };
    const std::vector<Case> cases = {
        {"texture", source.GetInstanceID(), false, {120, 80, 7, 255}},
        {"none", 0, false, {0, 0, 0, 0}},
        {"destroyed", doomed.GetInstanceID(), true, {255, 0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        MaterialSetup setup;
        setup.package = SubstancePackageBytes({{kImageUID, kSubstanceKitTypeImage}},
                                              {{kCheckerUID, kSubstanceKitRuleImage, 0, 2, 2}});
        setup.outputUIDs = {kCheckerUID};
        SubstanceInput image = FloatInput("picture", kSubstanceKitTypeImage, 0, {});
        image.type = SubstanceInput::kTypeTexture;
        image.value.texture.SetInstanceID(c.texture);
        setup.inputs = {image};
        setup.loadingBehavior = kSubstanceOnDemand;
        ProceduralMaterial& material = Load(setup);
        ASSERT_EQ(material.GetData().imageInputs.size(), 1u);
        EXPECT_EQ(material.GetData().imageInputs[0].textureId, c.texture);
        if (c.destroyBeforeGeneration)
            DeleteObjectAndFree(&doomed);
        material.RebuildTextures();
        WaitForIdle();
        EXPECT_EQ(PixelAt(TextureOf(material, 0), 0, 0), c.topLeft) << c.name << ": texel (0, 3) of the input";
    }
}

TEST_F(SubstanceSystemTest, TextureInputsNarrowToLuminanceOrWidenTo16Bits)
{
    struct Case
    {
        bool luminance;
        bool wide;
        int expected;
    };
    for (const Case& c : {Case{true, false, 60}, Case{true, true, 15360}, Case{false, true, 30 * 257}})
    {
        SubstanceImageInput record;
        record.converted = std::make_unique<OwnedImage>(1, 1, kTexFormatRGB24);
        record.converted->data[0] = 30;
        record.converted->data[1] = 60;
        record.converted->data[2] = 90;
        std::uint16_t wide[3] = {};
        if (c.wide)
            record.wideBuffer = wide;
        SubstanceSystem::ConvertTextureInput(record, c.luminance, c.wide);
        const int value = c.wide ? wide[0] : record.converted->data[0];
        EXPECT_EQ(value, c.expected) << c.luminance << c.wide;
        if (c.luminance && !c.wide)
            EXPECT_EQ(record.converted->format, kTexFormatAlpha8);
        record.wideBuffer = nullptr;
    }
}

TEST_F(SubstanceSystemTest, OnDemandMaterialsWaitForARequestAndCloneTexturesBeforeTheirFirst)
{
    MaterialSetup setup;
    setup.loadingBehavior = kSubstanceOnDemand;
    ProceduralMaterial& material = Load(setup);
    EXPECT_EQ(material.GetPendingGenerations(), 0);
    EXPECT_FALSE(GetSubstanceSystem()->IsBusy());
    EXPECT_FALSE(TextureOf(material, 0).HasGeneratedImage());
    material.RebuildTextures();
    EXPECT_TRUE(material.GetData().HasFlag(kSubstanceExplicitRequest));
    WaitForIdle();
    EXPECT_EQ(PixelAt(TextureOf(material, 0), 0, 0), kOrange);

    ProceduralMaterial* clone = ProceduralMaterial::Clone(material);
    ASSERT_NE(clone, nullptr);
    Track(clone);
    EXPECT_EQ(clone->GetTextures()[0].GetInstanceID(), material.GetTextures()[0].GetInstanceID())
        << "shared until the clone generates";
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    clone->SetInputValue("colour", blue, 0);
    clone->RebuildTextures();
    for (PPtr<ProceduralTexture>& texture : clone->GetTextures())
        Track(texture.Get());
    EXPECT_NE(clone->GetTextures()[0].GetInstanceID(), material.GetTextures()[0].GetInstanceID());
    EXPECT_STREQ(TextureOf(*clone, 0).GetName(), "Output 1 (Clone)");
    WaitForIdle();
    EXPECT_EQ(PixelAt(TextureOf(*clone, 0), 0, 0), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(TextureOf(material, 0), 0, 0), kOrange) << "the source keeps its own";
    EXPECT_EQ(clone->GetPendingGenerations(), 0);
}

TEST_F(SubstanceSystemTest, MaterialsOfOnePrototypeLinkedTogetherKeepTheirOwnOutputs)
{
    MaterialSetup setup;
    SubstanceArchive& archive = MakeArchive(setup.package);
    setup.archive = &archive;
    ProceduralMaterial& orange = Load(setup);
    setup.inputs[0] = FloatInput("colour", 3, 0, {0.0f, 1.0f, 0.0f, 1.0f});
    ProceduralMaterial& green = Load(setup);
    WaitForIdle();
    ASSERT_EQ(orange.GetData().linkedData, green.GetData().linkedData) << "one link for both";
    EXPECT_NE(orange.GetData().outputs[0].LinkedUID(), green.GetData().outputs[0].LinkedUID());
    EXPECT_EQ(PixelAt(TextureOf(orange, 0), 0, 0), kOrange);
    EXPECT_EQ(PixelAt(TextureOf(green, 0), 0, 0), (std::vector<int>{0, 255, 0, 255}));
    // Linked now, a changed input regenerates without linking again; two requests make one.
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    green.SetInputValue("colour", red, 0);
    green.RebuildTextures();
    green.RebuildTextures();
    EXPECT_EQ(green.GetPendingGenerations(), 1);
    WaitForIdle();
    EXPECT_EQ(green.GetPendingGenerations(), 0);
    EXPECT_EQ(PixelAt(TextureOf(green, 0), 0, 0), (std::vector<int>{255, 0, 0, 255}));
}

TEST_F(SubstanceSystemTest, AMaterialDestroyedWhileItsGenerationRunsLeavesTheSystemIdle)
{
    ProceduralMaterial& material = Load(MaterialSetup());
    std::vector<ProceduralTexture*> textures = {&TextureOf(material, 0), &TextureOf(material, 1)};
    GetSubstanceSystem()->Update(false);
    DeleteObjectAndFree(&material);
    WaitForIdle();
    EXPECT_EQ(GetSubstanceSystem()->PendingUploads(), 0);
    EXPECT_FALSE(GetSubstanceSystem()->IsBusy());
    for (ProceduralTexture* texture : textures)
        EXPECT_FALSE(texture->HasGeneratedImage());
}

TEST_F(SubstanceSystemTest, TimeIsSentOncePerUpdateInterval)
{
    ProceduralMaterial& material = Load(MaterialSetup());
    WaitForIdle();
    struct Step
    {
        float time;
        float sent;
    };
    // Rate 42 ms: 0.05 + 0.042 = 0.092 is not before 0.08; a time going back always updates.
    const std::vector<Step> steps = {{0.0f, 0.0f}, {0.05f, 0.05f}, {0.08f, 0.05f}, {0.1f, 0.1f}, {0.02f, 0.02f}};
    for (const Step& step : steps)
    {
        material.UpdateTime(step.time);
        EXPECT_FLOAT_EQ(material.FindInput("$time")->value.scalar[0], step.sent) << step.time;
    }
    WaitForIdle();
    material.SetAnimationUpdateRate(0);
    material.UpdateTime(5.0f);
    EXPECT_FLOAT_EQ(material.FindInput("$time")->value.scalar[0], 0.02f) << "rate 0 never sends";
}

TEST_F(SubstanceSystemTest, FrozenMaterialsRefuseToQueue)
{
    MaterialSetup setup;
    setup.loadingBehavior = kSubstanceOnDemand;
    ProceduralMaterial& material = Load(setup);
    material.GetData().flags |= kSubstanceFrozen;
    try
    {
        material.RebuildTextures();
        ADD_FAILURE() << "no exception";
    }
    catch (const Quenix::Thrown<System::Exception>& exception)
    {
        EXPECT_EQ(Quenix::ToUtf8(exception.Object()->get_Message()),
                  "ProceduralMaterial Bricks has been frozen with FreezeAndReleaseSourceData() and "
                  "QueueSubstance() cannot be used anymore.");
    }
}

TEST_F(SubstanceSystemTest, BudgetsGrowWhileActiveAndIdleHandlesAreCutToOneByte)
{
    ProceduralMaterial& first = Load(MaterialSetup());
    WaitForIdle();
    SubstanceLinkedData& linked = *first.GetData().linkedData;
    EXPECT_EQ(SubstanceKitHandleMemoryBudget(linked.handle), 1u)
        << "a generated-at-load handle is trimmed once its generations are done";
    SubstanceSystem& system = *GetSubstanceSystem();
    const std::vector<std::uint64_t> levels = {0x8000000u, 0x10000000u, 0};
    for (std::uint64_t expected : levels)
    {
        system.SetBudget(linked, true, true);
        EXPECT_EQ(SubstanceKitHandleMemoryBudget(linked.handle), expected);
    }
    MaterialSetup other;
    other.prototype = "Stones";
    ProceduralMaterial& second = Load(other);
    WaitForIdle();
    system.SetBudgetOwner(&linked);
    system.SetBudgetOwner(second.GetData().linkedData);
    EXPECT_EQ(SubstanceKitHandleMemoryBudget(linked.handle), 1u);
    EXPECT_EQ(SubstanceKitHandleMemoryBudget(second.GetData().linkedData->handle), 0x4000000u);
    EXPECT_EQ(system.GetBudgetOwner(), second.GetData().linkedData);
}

// A reload of every texture leaves procedural ones to their materials, which regenerate them.
TEST_F(SubstanceSystemTest, ReloadingAllMaterialsRegeneratesTheirTextures)
{
    ProceduralMaterial& material = Load(MaterialSetup());
    WaitForIdle();
    const std::size_t uploads = m_Device.uploads.size();
    Texture::ReloadAll(true, true, false);
    EXPECT_TRUE(material.GetData().HasFlag(kSubstanceReloadMarked));
    EXPECT_GE(m_Device.uploads.size(), uploads + 2);
    EXPECT_EQ(TextureOf(material, 0).GetOutputDesc().uploadState, kSubstanceUploadGenerated);
    EXPECT_EQ(PixelAt(TextureOf(material, 0), 0, 0), kOrange);
}

TEST_F(SubstanceSystemTest, AlphaSourcesAndFixedOutputSizesShapeTheOutputs)
{
    constexpr std::uint32_t kGreyUID = 11;
    constexpr std::uint32_t kSizeUID = 20;
    for (const bool inverted : {false, true})
    {
        MaterialSetup setup;
        setup.package = SubstancePackageBytes(
            {{kColourUID, 3}, {kGreyUID, 3}, {kSizeUID, 8, kSubstanceKitRoleOutputSize}},
            {{kCheckerUID, kSubstanceKitRuleFill, 0, 3, 3}, {kFillUID, kSubstanceKitRuleFill, 1, 3, 3}});
        SubstanceInput size = FloatInput("$outputsize", 8, 2, {1.0f, 2.0f});
        size.internalIdentifier = kSizeUID;
        setup.inputs = {FloatInput("colour", 3, 0, {1.0f, 0.5f, 0.0f, 1.0f}),
                        FloatInput("grey", 3, 1, {0.25f, 0.25f, 0.25f, 1.0f}), size};
        setup.inputs[0].internalIdentifier = kColourUID;
        setup.inputs[1].internalIdentifier = kGreyUID;
        setup.flags |= kSubstanceSpecialInputsLinked;
        setup.prepareTexture = [&](ProceduralTexture& texture, std::size_t k)
        {
            if (k != 0)
                return;
            texture.GetOutputDesc().alphaSource = int(kFillUID);
            texture.GetOutputDesc().alphaSourceIsInverted = inverted;
        };
        ProceduralMaterial& material = Load(setup);
        WaitForIdle();
        ASSERT_FALSE(material.GetData().HasFlag(kSubstanceBroken));
        ProceduralTexture& texture = TextureOf(material, 0);
        EXPECT_EQ(texture.DataWidth(), 2) << "the fixed output size, 2 x 4";
        EXPECT_EQ(texture.DataHeight(), 4);
        EXPECT_EQ(PixelAt(texture, 1, 3), (std::vector<int>{255, 128, 0, inverted ? 191 : 64}))
            << "alpha from the grey output's first channel";
        EXPECT_EQ(material.GetData().outputs[0].alphaSourceUIDPair >> 32, kFillUID);
    }
}

TEST_F(SubstanceSystemTest, AtMostFortyMaterialsAreAppliedPerFrameAndTheFenceFollowsTheLast)
{
    constexpr int kMaterials = 45;
    MaterialSetup setup;
    SubstanceArchive& archive = MakeArchive(setup.package);
    setup.archive = &archive;
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < kMaterials; ++i)
        materials.push_back(&Load(setup));
    WaitForIdle();
    SubstanceSystem& system = *GetSubstanceSystem();
    for (ProceduralMaterial* material : materials)
        material->RebuildTextures();
    // The worker gives its last batch back just after its commands ran.
    ASSERT_TRUE(PollUntil([&] { return system.IsWorkerIdle(); }));
    system.Update(false);
    // Each generation (full, for readable materials) hands back its copy and two outputs; wait
    // until the worker posted all of them.
    ASSERT_TRUE(PollUntil([&] { return system.PendingCommands() == kMaterials * 3; }))
        << "the worker did not finish: " << system.PendingCommands();
    auto pendingMaterials = [&]
    {
        return std::count_if(materials.begin(), materials.end(),
                             [](ProceduralMaterial* m) { return m->GetPendingGenerations() != 0; });
    };
    system.Update(false);
    EXPECT_EQ(pendingMaterials(), kMaterials - SubstanceSystem::kMaxMaterialsAppliedPerFrame);
    EXPECT_EQ(system.PendingUploads(), 10);
    EXPECT_EQ(system.PendingCommands(), 0) << "no fence while outputs wait";
    system.Update(false);
    EXPECT_EQ(pendingMaterials(), 0);
    EXPECT_EQ(system.PendingUploads(), 0);
    EXPECT_TRUE(system.IsBusy()) << "the fence follows the last of them";
    WaitForIdle();
}
