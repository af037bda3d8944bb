#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GpuProgramParametersHolder.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::uint32_t WordAt(const dynamic_array<std::uint8_t>& stream, std::size_t offset)
{
    std::uint32_t word = 0;
    std::memcpy(&word, stream.data() + offset, 4);
    return word;
}

float FloatAt(const dynamic_array<std::uint8_t>& stream, std::size_t offset)
{
    float value = 0;
    std::memcpy(&value, stream.data() + offset, 4);
    return value;
}

// Owns a sheet for the test (sheets are released, not deleted).
struct Sheet
{
    Sheet() : sheet(new ShaderPropertySheet(kMemDefault)) {}
    ~Sheet() { sheet->Release(); }
    ShaderPropertySheet* operator->() { return sheet; }
    ShaderPropertySheet& operator*() { return *sheet; }
    ShaderPropertySheet* sheet;
};

class GpuProgramParametersTest : public testing::Test
{
protected:
    void SetUp() override { BuiltinShaderParamNames::Create(); }
    void TearDown() override { BuiltinShaderParamNames::Destroy(); }
};

TEST_F(GpuProgramParametersTest, ObjectToWorldIsABindingOnlyAndTheViewAlsoAValue)
{
    GpuProgramParameters layout;
    std::vector<std::int32_t> used;
    layout.AddMatrixParam("velta_ObjectToWorld", 0, 0, 0, 4, 4, -1, 3, &used);
    EXPECT_EQ(layout.GetBuiltinMatrix(kShaderInstanceMatObjectToWorld).index, 0);
    EXPECT_EQ(layout.GetBuiltinMatrix(kShaderInstanceMatObjectToWorld).flag, 1);
    EXPECT_EQ(layout.GetGlobalValues().values.size(), 0u);

    layout.AddMatrixParamDefault("velta_MatrixV", 4, 0, 0, 4, 4, -1, &used);
    EXPECT_EQ(layout.GetBuiltinMatrix(kShaderInstanceMatView).index, 4);
    ASSERT_EQ(layout.GetGlobalValues().values.size(), 1u);
    EXPECT_EQ(layout.GetGlobalValues().values[0].flags, 1);
    // Built-in names are not ordinary properties the program reads.
    EXPECT_TRUE(used.empty());
}

TEST_F(GpuProgramParametersTest, CreateGivesTheOwnerAFreshEmptyLayout)
{
    std::unique_ptr<GpuProgramParameters> owner;
    GpuProgramParameters& first = GpuProgramParameters::Create(owner);
    EXPECT_EQ(&first, owner.get());
    std::vector<std::int32_t> used;
    first.AddMatrixParamDefault("velta_MatrixV", 4, 0, 0, 4, 4, -1, &used);
    GpuProgramParameters& second = GpuProgramParameters::Create(owner);
    EXPECT_EQ(&second, owner.get());
    EXPECT_TRUE(second.GetGlobalValues().values.empty());
}

// A holder built in place starts with an empty layout of its own and none on the heap; a reset
// in place empties the one and frees the other (the leak checker sees a lost one).
TEST_F(GpuProgramParametersTest, AHolderInPlaceKeepsOneLayoutAndMayOwnASecond)
{
    alignas(GpuProgramParametersHolder) unsigned char memory[sizeof(GpuProgramParametersHolder)];
    GpuProgramParametersHolder& holder = GpuProgramParametersHolder::Init(memory);
    EXPECT_EQ(static_cast<void*>(&holder), static_cast<void*>(memory));
    EXPECT_EQ(holder.GetOwned(), nullptr);
    EXPECT_TRUE(holder.GetEmbedded().GetGlobalValues().values.empty());
    std::vector<std::int32_t> used;
    holder.GetEmbedded().AddMatrixParamDefault("velta_MatrixV", 4, 0, 0, 4, 4, -1, &used);
    GpuProgramParameters& owned = holder.CreateOwned();
    EXPECT_EQ(holder.GetOwned(), &owned);
    EXPECT_NE(&owned, &holder.GetEmbedded());
    owned.AddMatrixParamDefault("velta_MatrixV", 4, 0, 0, 4, 4, -1, &used);
    GpuProgramParametersHolder::Reset(holder);
    EXPECT_EQ(holder.GetOwned(), nullptr);
    EXPECT_TRUE(holder.GetEmbedded().GetGlobalValues().values.empty());
    holder.CreateOwned();
    GpuProgramParametersHolder::Destroy(holder);
}

TEST_F(GpuProgramParametersTest, UsedNamesAreSortedWithoutDuplicates)
{
    GpuProgramParameters layout;
    std::vector<std::int32_t> used;
    layout.AddVectorParam("_TestColorB", 0, 0, 0, 4, -1, &used);
    layout.AddVectorParam("_TestColorA", 1, 0, 0, 4, -1, &used);
    layout.AddTextureParam("_TestColorB", 0, 0, kTexDim2D, &used);
    layout.AddVectorParam("_Time", 2, 0, 0, 4, -1, &used);
    ASSERT_EQ(used.size(), 2u);
    EXPECT_LT(used[0], used[1]);
    EXPECT_EQ(used[0], PropertyIdForName("_TestColorB"));
}

TEST_F(GpuProgramParametersTest, SortingGroupsScalarsVectorsAndMatrices)
{
    GpuProgramParameters::ValueList list;
    const auto value =
        [](std::int32_t id, std::uint8_t rows, std::uint8_t columns, std::uint8_t flags)
    { return GpuProgramParameters::ValueParameter{id, 0, 0, 0, rows, columns, flags}; };
    list.values.PushBack(value(1, 4, 4, 1));
    list.values.PushBack(value(2, 1, 4, 0));
    list.values.PushBack(value(3, 1, 1, 0));
    list.values.PushBack(value(4, 1, 2, 0));
    list.values.PushBack(value(5, 1, 1, 0));
    GpuProgramParameters::SortAndCountValues(list);
    EXPECT_EQ(list.scalarCount, 2u);
    EXPECT_EQ(list.vectorCount, 2u);
    EXPECT_EQ(list.matrixCount, 1u);
    EXPECT_EQ(list.values[0].nameId, 3);
    EXPECT_EQ(list.values[1].nameId, 5);
    EXPECT_EQ(list.values[2].nameId, 4);
    EXPECT_EQ(list.values[4].nameId, 1);
}

TEST_F(GpuProgramParametersTest, AnArrayValueWritesAtMostItsSizeOfTheStoredElements)
{
    struct Case
    {
        int stored;
        int written;
    };
    for (const Case& c : {Case{2, 2}, Case{6, 4}})
    {
        SCOPED_TRACE(c.stored);
        GpuProgramParameters layout;
        layout.AddVectorParam("_TestArray", 0, 4, 0, 4, -1, nullptr);
        layout.ComputeValueStreamSize();
        Sheet sheet;
        std::vector<Vector4f> values(c.stored);
        for (int i = 0; i < c.stored; ++i)
            values[i] = Vector4f(static_cast<float>(i), 0, 0, 0);
        sheet->SetArrayValue(PropertyIdForName("_TestArray"), ShaderPropertySheet::kSectionVectors,
                             values.data(), c.stored);
        dynamic_array<std::uint8_t> stream;
        layout.PrepareValues(*sheet, nullptr, stream);
        EXPECT_EQ(WordAt(stream, 0), static_cast<std::uint32_t>(c.written) << 16);
        EXPECT_EQ(FloatAt(stream, 4 + 16 * (c.written - 1)), static_cast<float>(c.written - 1));
        EXPECT_EQ(WordAt(stream, 4 + 16 * c.written), GpuProgramParameters::kListEnd);
    }
}

TEST_F(GpuProgramParametersTest, TheStreamFollowsTheLayoutOrder)
{
    GpuProgramParameters layout;
    layout.AddVectorParam("_TestTint", 0, 0, 0, 4, -1, nullptr);
    layout.AddVectorParam("_TestScale", 1, 0, 0, 1, -1, nullptr);
    layout.AddVectorParam("_TestMissing", 2, 0, 0, 4, -1, nullptr);
    layout.AddMatrixParamDefault("velta_MatrixV", 3, 0, 0, 4, 4, -1, nullptr);
    const int buffer = layout.AddConstantBuffer(PropertyIdForName("FromBuffer"), 64,
                                                GpuProgramParameters::kConstantBufferFromBuffer);
    layout.AddVectorParam("_TestTint", 0, 0, 0, 4, buffer, nullptr);
    layout.AddTextureParam("_TestTexture", 2, 5, kTexDim2D, nullptr);
    layout.AddTextureParam("_TestCube", 3, 6, kTexDimCube, nullptr);
    layout.AddUAVParam("_TestOutput", 1, 1, 0, nullptr);
    const std::uint32_t reserved = layout.ComputeValueStreamSize();

    Sheet sheet;
    sheet->SetVectorValue(PropertyIdForName("_TestTint"), Vector4f(1, 2, 3, 4));
    sheet->SetFloatValue(PropertyIdForName("_TestScale"), 0.5f);
    TextureEnvironment texture;
    texture.textureID = 77;
    texture.dimension = kTexDim2D;
    sheet->SetTextureValue(PropertyIdForName("_TestTexture"), texture);
    sheet->SetTextureValue(PropertyIdForName("_TestCube"), texture);
    sheet->SetBufferValue(PropertyIdForName("_TestOutput"), 0xABCD);
    BuiltinShaderParamValues builtins;
    Matrix4x4f view;
    view.SetTranslate(Vector3f(7, 8, 9));
    builtins.SetMatrixParam(kShaderMatView, view);

    dynamic_array<std::uint8_t> stream;
    const std::uint32_t written = layout.PrepareValues(*sheet, &builtins, stream);
    EXPECT_LE(written, reserved);
    std::size_t at = 0;
    // Scalar first (index 0 after sorting), then the vector, then the matrix.
    EXPECT_EQ(WordAt(stream, at), 1u << 16 | 0);
    EXPECT_EQ(FloatAt(stream, at + 4), 0.5f);
    at += 8;
    EXPECT_EQ(WordAt(stream, at), 1u << 16 | 1);
    EXPECT_EQ(FloatAt(stream, at + 16), 4.0f);
    at += 20;
    EXPECT_EQ(WordAt(stream, at), 1u << 16 | 3);
    EXPECT_EQ(FloatAt(stream, at + 4 + 48), 7.0f);
    at += 68;
    EXPECT_EQ(WordAt(stream, at), GpuProgramParameters::kListEnd);
    at += 4;
    // The constant buffer filled from a buffer writes only its end.
    EXPECT_EQ(WordAt(stream, at), GpuProgramParameters::kListEnd);
    at += 4;
    // The cube parameter does not accept a 2D texture.
    EXPECT_EQ(WordAt(stream, at), 1u);
    GpuProgramParameters::TextureEntry entry;
    std::memcpy(&entry, stream.data() + at + 4, sizeof(entry));
    EXPECT_EQ(entry.texture, 77u);
    EXPECT_EQ(entry.index, 2);
    EXPECT_EQ(entry.samplerIndex, 5);
    at += 16;
    EXPECT_EQ(WordAt(stream, at), 0u);
    EXPECT_EQ(WordAt(stream, at + 4), 0xABCDu);
    EXPECT_EQ(WordAt(stream, at + 8), GpuProgramParameters::kStreamEnd);
    EXPECT_EQ(stream.size(), at + 12);
}

TEST_F(GpuProgramParametersTest, DefaultsFillWhatNoSheetHoldsAndArePatched)
{
    GpuProgramParameters layout;
    layout.AddVectorParam("_TestFromMaterial", 0, 0, 0, 4, -1, nullptr);
    layout.AddVectorParam("_TestFromGlobal", 1, 0, 0, 4, -1, nullptr);
    layout.AddVectorParam("_TestNowhere", 2, 0, 0, 4, -1, nullptr);
    layout.AddTextureParam("_TestNoTexture", 0, 0, kTexDim2D, nullptr);
    layout.ComputeValueStreamSize();
    Sheet material;
    material->SetVectorValue(PropertyIdForName("_TestFromMaterial"), Vector4f(1, 1, 1, 1));
    Sheet global;
    global->SetVectorValue(PropertyIdForName("_TestFromGlobal"), Vector4f(2, 2, 2, 2));

    dynamic_array<std::uint8_t> stream;
    std::vector<GpuProgramParameters::ValuePatch> patches;
    bool lateBinding = false;
    layout.PrepareValuesWithDefaults(material.sheet, global.sheet, nullptr, stream, &patches,
                                     &lateBinding);
    EXPECT_EQ(FloatAt(stream, 4), 1.0f);
    EXPECT_EQ(FloatAt(stream, 24), 2.0f);
    EXPECT_EQ(WordAt(stream, 40), 1u << 16 | 2);
    EXPECT_EQ(FloatAt(stream, 44), 0.0f);
    ASSERT_EQ(patches.size(), 2u);
    EXPECT_EQ(patches[0].nameId, PropertyIdForName("_TestFromGlobal"));
    EXPECT_EQ(patches[0].streamOffset, 24u);
    EXPECT_EQ(patches[1].nameId, PropertyIdForName("_TestNowhere"));
    EXPECT_EQ(patches[0].group, 1); // a vector
    EXPECT_TRUE(lateBinding);
}

class BindingDevice : public GfxDeviceNull
{
public:
    void BindTextures(ShaderStage stage, int count, const GfxTextureBinding* textures) override
    {
        boundStage = stage;
        bound.assign(textures, textures + count);
    }
    ShaderStage boundStage = kShaderStageVertex;
    std::vector<GfxTextureBinding> bound;
};

TEST_F(GpuProgramParametersTest, TextureBindingsAreReadBackFromTheStream)
{
    GpuProgramParameters layout;
    layout.AddTextureParam("_TestTexture", 3, 1, kTexDimAny, nullptr);
    layout.ComputeValueStreamSize();
    Sheet sheet;
    TextureEnvironment texture;
    texture.textureID = 90;
    texture.dimension = kTexDim3D;
    sheet->SetTextureValue(PropertyIdForName("_TestTexture"), texture);
    dynamic_array<std::uint8_t> stream;
    layout.PrepareValues(*sheet, nullptr, stream);

    BindingDevice device;
    // The empty global list's end comes first.
    const std::uint8_t* after =
        ReadTextureBindings(stream.data() + 4, device, kShaderStageFragment);
    EXPECT_EQ(after, stream.data() + 4 + 4 + 12);
    ASSERT_EQ(device.bound.size(), 1u);
    EXPECT_EQ(device.boundStage, kShaderStageFragment);
    EXPECT_EQ(device.bound[0].texture, 90u);
    EXPECT_EQ(device.bound[0].unit, 3);
    EXPECT_EQ(device.bound[0].samplerUnit, 1);
    EXPECT_EQ(device.bound[0].dimension, kTexDim3D);
}

TEST(FastPropertyName, BuiltinNamesGetTheirTaggedIdsAndOthersStableIds)
{
    BuiltinShaderParamNames::Create();
    FastPropertyName time;
    time.Init("_Time");
    EXPECT_EQ(static_cast<std::uint32_t>(time.index), kBuiltinVectorParamIdBit | 73u);
    EXPECT_STREQ(time.GetName(), "_Time");
    FastPropertyName white;
    white.Init("white");
    EXPECT_EQ(static_cast<std::uint32_t>(white.index), kBuiltinTexEnvParamIdBits | 0u);
    FastPropertyName first;
    first.Init("_TestOrdinary");
    FastPropertyName again;
    again.Init("_TestOrdinary");
    EXPECT_EQ(first, again);
    EXPECT_FALSE(first.IsBuiltin());
    EXPECT_STREQ(first.GetName(), "_TestOrdinary");
    EXPECT_EQ(PropertyIdForName(""), -1);
    EXPECT_EQ(PropertyIdForName(nullptr), -1);
    BuiltinShaderParamNames::Destroy();
}
} // namespace
