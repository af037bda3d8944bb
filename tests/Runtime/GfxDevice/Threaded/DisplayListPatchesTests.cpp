#include "Runtime/GfxDevice/Threaded/DisplayListPatches.h"
#include "Runtime/GfxDevice/Threaded/DisplayListValuePatches.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr std::int32_t kFloats = 101, kVectors = 102, kMatrices = 103, kTexture = 104,
                       kBuffer = 105, kMissing = 999;

class DisplayListPatchesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Sheet = new ShaderPropertySheet(kMemShader);
        const float floats[2] = {1.5f, 2.5f};
        m_Sheet->SetArrayValue(kFloats, ShaderPropertySheet::kSectionFloats, floats, 2);
        m_Sheet->SetVectorValue(kVectors, Vector4f(1, 2, 3, 4));
        Matrix4x4f m = Matrix4x4f::identity;
        m.m_Data[12] = 7.0f;
        m_Sheet->SetMatrixValue(kMatrices, m);
        TextureEnvironment environment;
        environment.textureID = 77;
        environment.dimension = TextureDimension(2);
        m_Sheet->SetTextureValue(kTexture, environment);
        m_Sheet->SetBufferValue(kBuffer, 0xABCD);
        m_Builtins.SetVectorParam(3, Vector4f(9, 8, 7, 6));
    }
    void TearDown() override { m_Sheet->Release(); }

    // The value offset of a property, as the recorder finds it.
    std::int32_t OffsetOf(std::int32_t name, ShaderPropertySheet::Section section) const
    {
        const std::uint8_t* value = m_Sheet->FindValue(name, section, nullptr);
        return value != nullptr ? std::int32_t(value - m_Sheet->GetValueBytes()) : -1;
    }

    ShaderPropertySheet* m_Sheet = nullptr;
    BuiltinShaderParamValues m_Builtins;
};

DisplayListPatch Patch(std::uint64_t at, std::int32_t name, std::int32_t offset,
                       std::uint16_t available, std::uint16_t wanted)
{
    DisplayListPatch patch;
    patch.dataOffset = at;
    patch.name = name;
    patch.valueOffset = offset;
    patch.availableCount = available;
    patch.wantedCount = wanted;
    return patch;
}
} // namespace

TEST_F(DisplayListPatchesTest, ShortOrMissingValuesAreCompletedWithZerosOrIdentities)
{
    float floats[4];
    std::memset(floats, 0xFF, sizeof floats);
    // Recorded with the offset, and looked up by name: both complete the two missing floats.
    for (const std::int32_t offset : {OffsetOf(kFloats, ShaderPropertySheet::kSectionFloats), -1})
    {
        FetchFloatPatchValue(Patch(0, kFloats, offset, 2, 4), reinterpret_cast<std::uint8_t*>(floats),
                             m_Builtins, m_Sheet);
        EXPECT_EQ(std::vector<float>(floats, floats + 4), (std::vector<float>{1.5f, 2.5f, 0.0f, 0.0f}))
            << "offset " << offset;
    }
    Matrix4x4f matrices[2];
    FetchMatrixPatchValue(Patch(0, kMissing, -1, 1, 2), reinterpret_cast<std::uint8_t*>(matrices),
                          m_Builtins, m_Sheet);
    EXPECT_EQ(std::memcmp(&matrices[0], &Matrix4x4f::identity, 64), 0);
    EXPECT_EQ(std::memcmp(&matrices[1], &Matrix4x4f::identity, 64), 0);
    Vector4f vector(5, 5, 5, 5);
    FetchVectorPatchValue(Patch(0, kMissing, -1, 1, 1), reinterpret_cast<std::uint8_t*>(&vector),
                          m_Builtins, m_Sheet);
    EXPECT_EQ(vector, Vector4f(0, 0, 0, 0));
}

TEST_F(DisplayListPatchesTest, BuiltInNamesReadTheDeviceValues)
{
    Vector4f vector;
    FetchVectorPatchValue(Patch(0, std::int32_t(3 | kBuiltinVectorParamIdBit), -1, 1, 1),
                          reinterpret_cast<std::uint8_t*>(&vector), m_Builtins, m_Sheet);
    EXPECT_EQ(vector, Vector4f(9, 8, 7, 6));
    // A built-in index past its table gives the fill value, not a read past the table.
    Vector4f past(1, 1, 1, 1);
    FetchVectorPatchValue(Patch(0, std::int32_t(500 | kBuiltinVectorParamIdBit), -1, 1, 1),
                          reinterpret_cast<std::uint8_t*>(&past), m_Builtins, m_Sheet);
    EXPECT_EQ(past, Vector4f(0, 0, 0, 0));
}

TEST_F(DisplayListPatchesTest, TextureAndBufferBindings)
{
    DisplayListPatch texture = Patch(0, kTexture, OffsetOf(kTexture, ShaderPropertySheet::kSectionTextures), 1, 1);
    texture.bindingWord = 3;
    texture.bindingExtra = 0xFFFE; // -2, sign-extended
    std::int32_t binding[3];
    FetchTexturePatchValue(texture, reinterpret_cast<std::uint8_t*>(binding), m_Builtins, m_Sheet);
    EXPECT_EQ(std::vector<std::int32_t>(binding, binding + 3), (std::vector<std::int32_t>{3, -2, 77}));

    texture.valueOffset = -1; // no look-up by name for textures
    FetchTexturePatchValue(texture, reinterpret_cast<std::uint8_t*>(binding), m_Builtins, m_Sheet);
    EXPECT_EQ(std::vector<std::int32_t>(binding, binding + 3), (std::vector<std::int32_t>{0, 0, 0}));

    DisplayListPatch builtin = texture;
    builtin.name = std::int32_t(2 | kBuiltinTexEnvParamIdBits); // id 0: the dimension's default
    FetchTexturePatchValue(builtin, reinterpret_cast<std::uint8_t*>(binding), m_Builtins, m_Sheet);
    EXPECT_EQ(std::uint32_t(binding[2]),
              GetDefaultTextureIdForDimension(m_Builtins.GetTexEnvParam(2).dimension));

    std::uint32_t buffer = 1;
    FetchBufferPatchValue(Patch(0, kBuffer, -1, 1, 1), reinterpret_cast<std::uint8_t*>(&buffer), m_Sheet);
    EXPECT_EQ(buffer, 0xABCDu);
    FetchBufferPatchValue(Patch(0, kMissing, -1, 1, 1), reinterpret_cast<std::uint8_t*>(&buffer), m_Sheet);
    EXPECT_EQ(buffer, 0u);
}

TEST_F(DisplayListPatchesTest, ValuesThroughAStreamLandWhereTheSheetWouldPutThem)
{
    DisplayListPatches patches;
    // Added out of kind order: the stream carries floats, vectors, matrices, textures, buffers.
    patches.Add(kDisplayListPatchBuffer, Patch(0, kBuffer, -1, 1, 1));
    patches.Add(kDisplayListPatchMatrix, Patch(8, kMatrices, -1, 1, 1));
    patches.Add(kDisplayListPatchFloat, Patch(72, kFloats, -1, 2, 3));
    patches.Add(kDisplayListPatchVector, Patch(88, kVectors, -1, 1, 1));
    patches.Add(kDisplayListPatchTexture,
                Patch(104, kTexture, OffsetOf(kTexture, ShaderPropertySheet::kSectionTextures), 1, 1));
    EXPECT_EQ(patches.Total(kDisplayListPatchFloat), 3u);
    EXPECT_EQ(patches.PatchedExtent(), 116u);

    std::vector<std::uint8_t> direct(116, 0xEE);
    patches.ApplyFromSheet(direct.data(), m_Sheet, m_Builtins);

    ThreadedStreamBuffer stream;
    stream.Create(ThreadedStreamBuffer::kModeGrowable, 0, kMemUtility);
    patches.WriteValues(stream, m_Sheet, m_Builtins);
    stream.PublishWrittenData();
    EXPECT_EQ(stream.GetWrittenSize(), 12u + 16u + 64u + 12u + 4u);
    std::vector<std::uint8_t> viaStream(116, 0xEE);
    patches.ApplyFromStream(viaStream.data(), stream);
    EXPECT_EQ(viaStream, direct);
    float third;
    std::memcpy(&third, direct.data() + 80, 4);
    EXPECT_EQ(third, 0.0f);

    ThreadedStreamBuffer empty;
    empty.Create(ThreadedStreamBuffer::kModeGrowable, 0, kMemUtility);
    DisplayListPatches none;
    none.WriteValues(empty, m_Sheet, m_Builtins);
    EXPECT_EQ(empty.GetWrittenSize(), 0u);
}

TEST_F(DisplayListPatchesTest, ProgramValuePatchesAreLookedUpByNameAtTheirPlaceInTheList)
{
    std::vector<GpuProgramParameters::ValuePatch> values = {
        {4, kVectors, 1, 1}, {24, kFloats, 3, 0}, {40, kMatrices, 1, 2}, {0, kBuffer, 1, 7}};
    DisplayListPatches patches;
    AppendProgramValuePatches(patches, values, 100);
    ASSERT_EQ(patches.Patches(kDisplayListPatchVector).size(), 1u);
    EXPECT_EQ(patches.Patches(kDisplayListPatchVector)[0].dataOffset, 104u);
    EXPECT_EQ(patches.Patches(kDisplayListPatchVector)[0].valueOffset, -1);
    EXPECT_EQ(patches.Total(kDisplayListPatchFloat), 3u);
    EXPECT_EQ(patches.Patches(kDisplayListPatchMatrix)[0].dataOffset, 140u);
    EXPECT_TRUE(patches.Patches(kDisplayListPatchBuffer).empty()); // not a value group

    std::vector<std::uint8_t> bytes(204, 0);
    patches.ApplyFromSheet(bytes.data(), m_Sheet, m_Builtins);
    Vector4f vector;
    std::memcpy(&vector, bytes.data() + 104, 16);
    EXPECT_EQ(vector, Vector4f(1, 2, 3, 4));
}
