#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Textures/Procedural/ProceduralClassFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using ProceduralMaterialTest = ProceduralClassTest;

// Material data of an older or smaller file: only the fields the test names.
struct StoredMaterial
{
    static constexpr const char* kClass = "ProceduralMaterial";
    int version = 6;
    bool oldSize = false;
    std::int32_t maximumSize = 1024;
    std::int32_t width = 512;
    std::int32_t height = 256;
    bool withMipmaps = false;
    bool withFlags = false;
    std::uint32_t flags = 0;
    bool withLoadingBehavior = false;
    std::int32_t loadingBehavior = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(version);
        transfer.Transfer(maximumSize, "m_MaximumSize");
        if (!oldSize)
        {
            transfer.Transfer(width, "m_Width");
            transfer.Transfer(height, "m_Height");
        }
        bool mipmaps = false;
        if (withMipmaps)
            transfer.Transfer(mipmaps, "m_GenerateMipmaps");
        transfer.Align();
        if (withFlags)
            transfer.Transfer(flags, "m_Flags");
        if (withLoadingBehavior)
            transfer.Transfer(loadingBehavior, "m_LoadingBehavior");
    }
};

bool HoldsWord(const dynamic_array<std::uint8_t>& bytes, std::uint32_t word)
{
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + i, 4);
        if (value == word)
            return true;
    }
    return false;
}
} // namespace

TEST_F(ProceduralMaterialTest, OldFilesHoldOneMaximumSize)
{
    StoredMaterial old;
    old.version = 2;
    old.oldSize = true;
    ProceduralMaterial& fromOld = Make<ProceduralMaterial>();
    SafeReadStored(old, fromOld);
    EXPECT_EQ(fromOld.GetWidth(), 1024);
    EXPECT_EQ(fromOld.GetHeight(), 1024);

    StoredMaterial current;
    ProceduralMaterial& fromCurrent = Make<ProceduralMaterial>();
    SafeReadStored(current, fromCurrent);
    EXPECT_EQ(fromCurrent.GetWidth(), 512);
    EXPECT_EQ(fromCurrent.GetHeight(), 256);
}

TEST_F(ProceduralMaterialTest, MissingFieldsGiveMipmapsAndTheLoadingBehaviourFromTheFlags)
{
    ProceduralMaterial& noMipmaps = Make<ProceduralMaterial>();
    noMipmaps.SetGenerateMipmaps(false);
    StoredMaterial stored;
    SafeReadStored(stored, noMipmaps);
    EXPECT_TRUE(noMipmaps.GetGenerateMipmaps());
    EXPECT_EQ(noMipmaps.GetData().loadingBehavior, kSubstanceOnDemand)
        << "bit 0 of the constructed flags, not the constructed behaviour";

    stored.withMipmaps = true;
    stored.withFlags = true;
    stored.flags = 0x20001;
    ProceduralMaterial& inFlags = Make<ProceduralMaterial>();
    SafeReadStored(stored, inFlags);
    EXPECT_FALSE(inFlags.GetGenerateMipmaps());
    EXPECT_EQ(inFlags.GetData().loadingBehavior, kSubstanceGenerateAtLoad);
    EXPECT_EQ(inFlags.GetData().flags, 0u);

    stored.flags = 0x1;
    stored.withLoadingBehavior = true;
    stored.loadingBehavior = kSubstanceBakeAndDiscard;
    ProceduralMaterial& own = Make<ProceduralMaterial>();
    SafeReadStored(stored, own);
    EXPECT_EQ(own.GetData().loadingBehavior, kSubstanceBakeAndDiscard);
    EXPECT_EQ(own.GetData().flags, 0u);
}

TEST_F(ProceduralMaterialTest, WritingKeepsModifiedInputsOnlyInTheFile)
{
    ProceduralMaterial& material = Make<ProceduralMaterial>();
    material.SetName("Bricks");
    material.GetData().flags = 0x20004;
    material.GetData().loadingBehavior = kSubstanceBaked;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(material);
    EXPECT_TRUE(HoldsWord(bytes, 0x20004u));
    EXPECT_EQ(material.GetData().flags, 0x4u);
    EXPECT_STREQ(material.GetData().prototypeName.c_str(), "Bricks") << "its own name";
    const std::string written(bytes.begin(), bytes.end());
    EXPECT_EQ(written.find("Bricks"), written.rfind("Bricks"))
        << "the name once: the empty prototype name was written";

    ProceduralMaterial& copy = Make<ProceduralMaterial>();
    EXPECT_EQ(ReadObjectBytes(copy, bytes), bytes.size());
    EXPECT_STREQ(copy.GetData().prototypeName.c_str(), "Bricks");
    EXPECT_EQ(copy.GetData().flags, 0x4u);
    EXPECT_EQ(copy.GetData().loadingBehavior, kSubstanceBaked);
    EXPECT_EQ(copy.GetAnimationUpdateRate(), 42);
}

TEST_F(ProceduralMaterialTest, TextureFormatsPastTheLastBecomeTheFirst)
{
    for (const std::int32_t format : {4, -1, 3})
    {
        ProceduralTexture& texture = Make<ProceduralTexture>();
        texture.GetOutputDesc().format = format;
        dynamic_array<std::uint8_t> bytes = WriteObjectBytes(texture);
        const std::int32_t expected = format == 3 ? 3 : 0;
        EXPECT_EQ(texture.GetOutputDesc().format, expected) << "clamped after writing";
        ProceduralTexture& copy = Make<ProceduralTexture>();
        copy.GetOutputDesc().format = 2;
        EXPECT_EQ(ReadObjectBytes(copy, bytes), bytes.size());
        EXPECT_EQ(copy.GetOutputDesc().format, expected) << format;
    }
}

// The swapped reader reverses the texture UID as one eight-byte value.
TEST_F(ProceduralMaterialTest, SwappedTexturesReverseTheirUIDsWhole)
{
    ProceduralTexture& texture = Make<ProceduralTexture>();
    texture.GetOutputDesc().uidPair = 0x0102030405060708ull;
    texture.GetOutputDesc().type = 3;
    texture.GetTextureParameters().width = 256;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(texture);
    // Name, material reference, UID, Type, AlphaSource, alpha UID, two flags and padding,
    // mipmaps, Format, sampler settings, empty baked data, two parameter sets, usage, colour.
    const int sizes[] = {4, 4, 8, 8, 4, 4, 8, 1, 1, 1, 1, 4, 4, 4, 4, 4, 4,
                         4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    std::size_t at = 0;
    for (const int size : sizes)
    {
        ASSERT_LE(at + size, bytes.size());
        std::reverse(bytes.data() + at, bytes.data() + at + size);
        at += std::size_t(size);
    }
    ASSERT_EQ(at, bytes.size());
    ProceduralTexture& copy = Make<ProceduralTexture>();
    EXPECT_EQ(ReadObjectBytesSwapped(copy, bytes), bytes.size());
    EXPECT_EQ(copy.GetOutputDesc().uidPair, 0x0102030405060708ull);
    EXPECT_EQ(copy.GetOutputDesc().type, 3);
    EXPECT_EQ(copy.DataWidth(), 256);
}

namespace
{
// Records every reference it is handed and answers the id plus 1000.
class RecordingRemapper : public GenerateIDFunctor
{
public:
    std::int32_t GenerateInstanceID(std::int32_t instanceId, std::uint32_t) override
    {
        seen.push_back(instanceId);
        return instanceId + 1000;
    }
    std::vector<std::int32_t> seen;
};
} // namespace

// The remap visits the outputs, the package, then each input's texture, and writes back.
TEST_F(ProceduralMaterialTest, RemappingVisitsOutputsPackageAndInputTextures)
{
    ProceduralMaterial& material = Make<ProceduralMaterial>();
    material.GetTextures().push_back(PPtr<ProceduralTexture>(11));
    material.GetTextures().push_back(PPtr<ProceduralTexture>(12));
    material.GetSubstancePackage() = PPtr<SubstanceArchive>(13);
    SubstanceInput input;
    input.value.texture = PPtr<Texture2D>(14);
    material.GetData().inputs.push_back(input);
    RecordingRemapper remapper;
    ReferenceRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&remapper);
    material.TransferRemapReferences(remap);
    ASSERT_GE(remapper.seen.size(), 4u);
    const std::vector<std::int32_t> own(remapper.seen.end() - 4, remapper.seen.end());
    EXPECT_EQ(own, (std::vector<std::int32_t>{11, 12, 13, 14}));
    EXPECT_EQ(material.GetTextures()[1].GetInstanceID(), 1012);
    EXPECT_EQ(material.GetSubstancePackage().GetInstanceID(), 1013);
    EXPECT_EQ(material.GetData().inputs[0].value.texture.GetInstanceID(), 1014);

    ProceduralTexture& texture = Make<ProceduralTexture>();
    texture.SetSubstanceMaterialID(21);
    RecordingRemapper textureRemapper;
    ReferenceRemapTransfer textureRemap(0, true);
    textureRemap.SetGenerateIDFunctor(&textureRemapper);
    texture.TransferRemapReferences(textureRemap);
    EXPECT_EQ(textureRemapper.seen, (std::vector<std::int32_t>{21}));
    EXPECT_EQ(texture.GetSubstanceMaterialID(), 1021);
}

// A loaded texture shows its baked image, whose bytes it then lets go, or a 1 x 1 placeholder
// until its first output arrives.
TEST_F(ProceduralMaterialTest, LoadedTexturesShowTheirBakedImageOrAPlaceholder)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    ProceduralTexture& placeholder = Make<ProceduralTexture>();
    placeholder.ActivateAfterLoad(0);
    EXPECT_EQ(placeholder.GetOutputDesc().uploadState, kSubstanceUploadPlaceholder);
    EXPECT_NE(placeholder.GetOutputDesc().flags & 0x2, 0);
    EXPECT_EQ(placeholder.GetOutputDesc().textureId, placeholder.GetInstanceID());
    EXPECT_EQ(Texture::FindTextureById(placeholder.GetTexID()), &placeholder);
    EXPECT_EQ(placeholder.GetOutputDesc().engineFormat, 33) << "compressed with alpha";

    ProceduralTexture& baked = Make<ProceduralTexture>();
    baked.GetBakedParameters() = TextureParameters{2, 2, 1, 4};
    baked.GetBakedData().ResizeFill(16, 0x80);
    baked.GetOutputDesc().format = 1;
    baked.SetUsageMode(3);
    baked.ActivateAfterLoad(0);
    EXPECT_EQ(baked.GetOutputDesc().uploadState, kSubstanceUploadBaked);
    EXPECT_EQ(baked.DataWidth(), 2);
    EXPECT_FALSE(baked.HasMips());
    EXPECT_TRUE(baked.GetBakedData().empty());
    EXPECT_EQ(baked.GetOutputDesc().engineFormat, 4) << "uncompressed";
    EXPECT_EQ(baked.GetUsageMode(), 4);
    EXPECT_EQ(baked.GetOutputDesc().lightmapFormat, 4);

    baked.DropDeviceTexture();
    EXPECT_EQ(baked.GetOutputDesc().uploadState, kSubstanceUploadNothing);
    EXPECT_EQ(baked.GetOutputDesc().flags & 0x2, 0);
    baked.ReloadToGfxDevice();
    EXPECT_EQ(baked.GetOutputDesc().uploadState, kSubstanceUploadNothing)
        << "the baked bytes were let go";
    placeholder.UnloadFromGfxDevice(false);
    EXPECT_EQ(placeholder.GetOutputDesc().uploadState, kSubstanceUploadNothing);

    for (Object* object : m_Objects)
        DeleteObjectAndFree(object);
    m_Objects.clear();
    SetGfxDevice(nullptr);
}

// A computed output becomes the texture's image; a readable owner keeps its first level when
// it is uncompressed, and unknown kit formats are reported and taken as RGBA.
TEST_F(ProceduralMaterialTest, OutputsBecomeTheImageAndReadableOwnersKeepACopy)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    ProceduralMaterial& material = Make<ProceduralMaterial>();
    material.GetData().flags = kSubstanceReadable;
    ProceduralTexture& texture = Make<ProceduralTexture>();
    texture.SetOwnerID(material.GetInstanceID());
    texture.ActivateAfterLoad(0);
    ASSERT_EQ(texture.GetOutputDesc().uploadState, kSubstanceUploadPlaceholder);

    std::vector<std::uint8_t> pixels(4 * 4 * 4 + 2 * 2 * 4 + 4, 0x40);
    pixels[0] = 0x11;
    SubstanceOutputTexture output;
    output.pixels = pixels.data();
    output.width = 4;
    output.height = 4;
    output.formatCode = 0;
    texture.ApplyOutput(output);
    EXPECT_EQ(texture.GetOutputDesc().uploadState, kSubstanceUploadGenerated);
    EXPECT_TRUE(texture.HasGeneratedImage());
    EXPECT_EQ(texture.MipCount(), 3) << "the full chain for a mip count of 0";
    EXPECT_EQ(texture.GetTextureParameters().textureFormat, 4);
    ASSERT_EQ(texture.GetBakedData().size(), 64u) << "level 0 only";
    EXPECT_EQ(texture.GetBakedData()[0], 0x11);
    EXPECT_EQ(texture.GetBakedParameters().width, 4);

    material.GetData().flags = 0;
    texture.GetBakedData().Resize(0);
    output.formatCode = 99;
    output.mipCount = 1;
    ScopedLogCapture log;
    texture.ApplyOutput(output);
    EXPECT_TRUE(log.Contains(
        "Substance output format 99 is not supposed to be generated by the Substance engine"));
    EXPECT_EQ(texture.GetTextureParameters().textureFormat, 4);
    EXPECT_TRUE(texture.GetBakedData().empty()) << "the owner is not readable";

    for (Object* object : m_Objects)
        DeleteObjectAndFree(object);
    m_Objects.clear();
    SetGfxDevice(nullptr);
}

// Inputs are found by name, then by label; a changed value is normalised and marked, and a
// cached material pushes every input again at its next, full, generation.
TEST_F(ProceduralMaterialTest, SettingInputsMarksThemAndCachedMaterialsRegenerateFully)
{
    ProceduralMaterial& material = Make<ProceduralMaterial>();
    SubstanceInput roughness;
    roughness.name = "roughness";
    roughness.label = "Roughness";
    roughness.internalType = 0;
    roughness.minimum = 0.0f;
    roughness.maximum = 1.0f;
    roughness.flags = kSubstanceInputClamp;
    SubstanceInput seed;
    seed.name = "$randomseed";
    seed.internalType = 4;
    seed.flags = 0;
    material.GetData().inputs = {roughness, seed};
    EXPECT_EQ(material.FindInput("Roughness"), &material.GetData().inputs[0]);
    EXPECT_EQ(material.FindInput("missing"), nullptr);

    material.GetData().loadingBehavior = kSubstanceGenerateAtLoadCached;
    material.SetInputValue("roughness", {2.0f, 0, 0, 0}, 0);
    const SubstanceInput& set = material.GetData().inputs[0];
    EXPECT_FLOAT_EQ(set.value.scalar[0], 1.0f) << "clamped";
    EXPECT_NE(set.flags & kSubstanceInputModified, 0u);
    EXPECT_TRUE(material.GetData().HasFlag(kSubstanceInputsModified));
    EXPECT_TRUE(material.GetData().HasFlag(kSubstanceNeedsFullGeneration));
    EXPECT_NE(material.GetData().inputs[1].flags & kSubstanceInputPushPending, 0u);

    material.GetData().inputs[1].flags = 0;
    material.GetData().flags = kSubstanceSpecialInputsLinked;
    material.GetData().loadingBehavior = kSubstanceGenerateAtLoad;
    material.SetInputValue("$randomseed", {3.4f, 0, 0, 0}, 0);
    EXPECT_FLOAT_EQ(material.GetData().inputs[1].value.scalar[0], 3.0f) << "rounded integer";
    EXPECT_FALSE(material.GetData().HasFlag(kSubstanceSpecialInputsLinked))
        << "linked again with the seed as an ordinary input";
    EXPECT_FALSE(material.GetData().HasFlag(kSubstanceInputsModified));
}

TEST_F(ProceduralMaterialTest, AlphaSourcesTakeThePackageUIDOfTheirSourceOutput)
{
    ProceduralMaterial& material = Make<ProceduralMaterial>();
    SubstanceOutputDesc diffuse;
    diffuse.type = 1;
    diffuse.uidPair = std::uint64_t(0x77) << 32 | 0x5;
    SubstanceOutputDesc withAlpha;
    withAlpha.type = 2;
    withAlpha.alphaSource = 1;
    withAlpha.alphaSourceUIDPair = 0x9;
    SubstanceOutputDesc settled = withAlpha;
    settled.alphaSourceUIDPair = std::uint64_t(0x12) << 32;
    material.GetData().outputs = {diffuse, withAlpha, settled};
    material.ResolveAlphaSources();
    EXPECT_EQ(material.GetData().outputs[1].alphaSourceUIDPair, std::uint64_t(0x77) << 32 | 0x9);
    EXPECT_EQ(material.GetData().outputs[2].alphaSourceUIDPair, std::uint64_t(0x12) << 32);
    EXPECT_EQ(material.GetData().outputs[0].alphaSourceUIDPair, 0u);
}

// Loading takes the package record and a descriptor per output, and claims unowned textures;
// a missing package or output texture marks the material broken.
TEST_F(ProceduralMaterialTest, LoadingGathersThePackageAndTheOutputs)
{
    SubstanceArchive& archive = Make<SubstanceArchive>();
    ProceduralTexture& diffuse = Make<ProceduralTexture>();
    diffuse.GetOutputDesc().type = 1;
    diffuse.SetUsageMode(2);
    ProceduralTexture& normal = Make<ProceduralTexture>();
    normal.GetOutputDesc().type = 2;
    ProceduralMaterial& material = Make<ProceduralMaterial>();
    material.GetSubstancePackage() = PPtr<SubstanceArchive>(&archive);
    material.GetTextures() = {PPtr<ProceduralTexture>(&diffuse), PPtr<ProceduralTexture>(&normal)};
    material.ActivateAfterLoad(0);
    EXPECT_EQ(material.GetData().ownerId, material.GetInstanceID());
    EXPECT_EQ(material.GetPackageRecord(), &archive.GetData());
    EXPECT_EQ(archive.GetData().RefCount(), 2);
    ASSERT_EQ(material.GetData().outputs.size(), 2u);
    EXPECT_EQ(material.GetData().outputs[1].type, 2);
    EXPECT_EQ(material.GetData().outputs[0].lightmapFormat, 2);
    EXPECT_EQ(diffuse.GetOwnerID(), material.GetInstanceID());
    EXPECT_TRUE(material.GetData().HasFlag(kSubstanceNeedsFullGeneration));
    EXPECT_FALSE(material.GetData().HasFlag(kSubstanceBroken));
    material.ReleaseLink();
    EXPECT_EQ(archive.GetData().RefCount(), 1);

    ProceduralMaterial& lostTexture = Make<ProceduralMaterial>();
    lostTexture.GetSubstancePackage() = PPtr<SubstanceArchive>(&archive);
    lostTexture.GetTextures() = {PPtr<ProceduralTexture>(&diffuse), PPtr<ProceduralTexture>(987654)};
    lostTexture.ActivateAfterLoad(0);
    EXPECT_TRUE(lostTexture.GetData().HasFlag(kSubstanceBroken));
    EXPECT_EQ(lostTexture.GetTextures()[1].GetInstanceID(), 0);
    EXPECT_EQ(diffuse.GetOwnerID(), material.GetInstanceID()) << "still owned";

    ProceduralMaterial& noPackage = Make<ProceduralMaterial>();
    noPackage.GetTextures() = {PPtr<ProceduralTexture>(&normal)};
    noPackage.GetData().loadingBehavior = kSubstanceBakeAndDiscard;
    noPackage.ActivateAfterLoad(0);
    EXPECT_FALSE(noPackage.GetData().HasFlag(kSubstanceBroken)) << "baked and discarded";
    EXPECT_EQ(noPackage.GetData().outputs.size(), 1u);
    noPackage.GetData().loadingBehavior = kSubstanceGenerateAtLoad;
    noPackage.RebuildTextureList();
    EXPECT_TRUE(noPackage.GetData().HasFlag(kSubstanceBroken));

    ProceduralMaterial& empty = Make<ProceduralMaterial>();
    empty.ActivateAfterLoad(0);
    EXPECT_TRUE(empty.GetData().HasFlag(kSubstanceBroken));
}

// An instantiated material shares the source's textures until it clones them; the clones show
// the source's outputs for the new material.
TEST_F(ProceduralMaterialTest, ClonesShareTexturesUntilTheyCloneThem)
{
    SubstanceArchive& archive = Make<SubstanceArchive>();
    ProceduralTexture& diffuse = Make<ProceduralTexture>();
    diffuse.SetName("Bricks_Diffuse");
    diffuse.GetOutputDesc().type = 1;
    ProceduralMaterial& source = Make<ProceduralMaterial>();
    source.SetName("Bricks");
    source.GetSubstancePackage() = PPtr<SubstanceArchive>(&archive);
    source.GetTextures() = {PPtr<ProceduralTexture>(&diffuse)};
    source.GetData().flags = kSubstanceSpecialInputsLinked | kSubstanceReadable;
    source.GetData().loadingBehavior = kSubstanceOnDemand;
    source.SetSize(256, 128);
    source.ActivateAfterLoad(0);

    ProceduralMaterial* clone = ProceduralMaterial::Clone(source);
    ASSERT_NE(clone, nullptr);
    m_Objects.push_back(clone);
    EXPECT_EQ(clone->GetTextures()[0].GetInstanceID(), diffuse.GetInstanceID()) << "shared";
    EXPECT_EQ(clone->GetWidth(), 256);
    EXPECT_EQ(clone->GetPackageRecord(), &archive.GetData());
    EXPECT_TRUE(clone->GetData().HasFlag(kSubstanceTexturesShared));
    EXPECT_TRUE(clone->GetData().HasFlag(kSubstanceStoreLinkedData));
    EXPECT_TRUE(clone->GetData().HasFlag(kSubstanceReadable));
    EXPECT_FALSE(clone->GetData().HasFlag(kSubstanceSpecialInputsLinked));
    EXPECT_FALSE(clone->GetData().HasFlag(kSubstanceBroken)) << "its textures were rebuilt";

    clone->CloneTextures(true);
    ProceduralTexture* own = clone->GetTextures()[0].Get();
    ASSERT_NE(own, nullptr);
    m_Objects.push_back(own);
    EXPECT_NE(own, &diffuse);
    EXPECT_STREQ(own->GetName(), "Bricks_Diffuse (Clone)");
    EXPECT_EQ(own->GetSubstanceMaterialID(), clone->GetInstanceID());
    EXPECT_EQ(own->GetOutputDesc().type, 1);
    EXPECT_EQ(own->GetOutputDesc().textureId, own->GetInstanceID());
    EXPECT_NE(own->GetOutputDesc().flags & 0x4, 0) << "properties to rebind";
    EXPECT_FALSE(clone->GetData().HasFlag(kSubstanceTexturesShared));
    EXPECT_TRUE(clone->GetData().HasFlag(kSubstanceExplicitRequest)) << "generated on demand";
    EXPECT_EQ(clone->GetData().outputs[0].textureId, own->GetInstanceID());
}

// After a generation the worker's record comes back, but values set meanwhile survive and each
// output texture keeps its own upload state and flags.
TEST_F(ProceduralMaterialTest, CopyingBackKeepsValuesSetMeanwhile)
{
    ProceduralTexture& texture = Make<ProceduralTexture>();
    texture.GetOutputDesc().uploadState = kSubstanceUploadGenerated;
    texture.GetOutputDesc().flags = 0x2;
    ProceduralMaterial& material = Make<ProceduralMaterial>();
    SubstanceInput input;
    input.name = "roughness";
    input.value.scalar[0] = 0.75f;
    input.flags = kSubstanceInputModified;
    material.GetData().inputs = {input};

    SubstanceMaterialData copy;
    copy.inputs = {input};
    copy.inputs[0].value.scalar[0] = 0.25f;
    copy.inputs[0].flags = 0;
    copy.flags = kSubstanceCacheWritten;
    SubstanceOutputDesc output;
    output.textureId = texture.GetInstanceID();
    output.format = 3;
    output.uploadState = kSubstanceUploadNothing;
    copy.outputs = {output};
    SubstanceMaterialData::CopyBack(material, copy);

    EXPECT_FLOAT_EQ(material.GetData().inputs[0].value.scalar[0], 0.75f) << "set meanwhile";
    EXPECT_EQ(material.GetData().inputs[0].flags, 0u) << "flags from the copy";
    EXPECT_TRUE(material.GetData().HasFlag(kSubstanceCacheWritten));
    EXPECT_EQ(texture.GetOutputDesc().format, 3);
    EXPECT_EQ(texture.GetOutputDesc().uploadState, kSubstanceUploadGenerated);
    EXPECT_EQ(texture.GetOutputDesc().flags, 0x2);
    EXPECT_FALSE(material.GetData().outputs[0].ready) << "no generated image yet";
}

// Pixels are read from the readable copy of a RAW output of a readable material only.
TEST_F(ProceduralMaterialTest, PixelsComeFromTheReadableCopyOfRawOutputs)
{
    ProceduralMaterial& material = Make<ProceduralMaterial>();
    material.SetName("Bricks");
    ProceduralTexture& texture = Make<ProceduralTexture>();
    texture.SetOwnerID(material.GetInstanceID());
    texture.GetBakedParameters() = TextureParameters{2, 1, 1, 4};
    texture.GetBakedData().ResizeFill(8, 0);
    texture.GetBakedData()[4] = 0xAB;
    std::uint8_t pixels[8] = {};

    ScopedLogCapture log;
    EXPECT_FALSE(texture.ReadPixels32(pixels));
    EXPECT_TRUE(log.Contains(
        "Substance Bricks should be set to RAW in order to use GetPixels32 on its texture outputs."));
    texture.GetOutputDesc().format = 1;
    EXPECT_FALSE(texture.ReadPixels32(pixels));
    EXPECT_TRUE(log.Contains("The isReadable property of Substance Bricks should be set to true"));

    material.GetData().flags = kSubstanceReadable;
    ASSERT_TRUE(texture.ReadPixels32(pixels));
    EXPECT_EQ(pixels[4], 0xAB);

    std::uint8_t extracted[8] = {};
    ImageView destination;
    destination.Init(2, 1, 8, 4, extracted);
    EXPECT_TRUE(texture.ExtractImage(destination, kImageBlitCrop, false, 0));
    EXPECT_EQ(extracted[4], 0xAB);
    texture.GetBakedData().Resize(0);
    EXPECT_FALSE(texture.ExtractImage(destination, kImageBlitCrop, false, 0));
    EXPECT_TRUE(log.Contains("Texture data not accessible."));
}
