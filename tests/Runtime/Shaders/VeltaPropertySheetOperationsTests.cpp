#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/VeltaPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
std::int32_t Id(const char* name)
{
    return PropertyIdForName(name);
}

struct SheetHolder
{
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemShader);
    ~SheetHolder() { sheet->Release(); }
};

Vector4f VectorOf(const ShaderPropertySheet& sheet, const char* name)
{
    int count = 0;
    const std::uint8_t* bytes =
        sheet.FindValue(Id(name), ShaderPropertySheet::kSectionVectors, &count);
    Vector4f value;
    if (bytes != nullptr)
        std::memcpy(&value, bytes, sizeof(value));
    return value;
}

float FloatOf(const ShaderPropertySheet& sheet, const char* name)
{
    int count = 0;
    const std::uint8_t* bytes =
        sheet.FindValue(Id(name), ShaderPropertySheet::kSectionFloats, &count);
    float value = -1.0f;
    if (bytes != nullptr)
        std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// A shader's defaults: a float, a colour, a texture with its scale-offset companion.
class SavedPropertyOperations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults.sheet->SetFloatValue(Id("_OpsGloss"), 0.5f);
        defaults.sheet->SetVectorValue(Id("_OpsColor"), Vector4f(1, 0.5f, 0.25f, 1));
        defaults.sheet->SetTextureValue(Id("_OpsTex"), TextureEnvironment{});
        defaults.sheet->SetVectorValue(Id("_OpsTex_ST"), Vector4f(2, 3, 0.5f, 0.25f));
        defaults.sheet->SetVectorValue(Id("_OpsTex_TexelSize"), Vector4f(1, 1, 1, 1));
        defaults.sheet->SetVectorValue(Id("_OpsTex_HDR"), Vector4f(1, 1, 0, 0));
    }

    SheetHolder defaults;
    VeltaPropertySheet saved;
};
} // namespace

TEST_F(SavedPropertyOperations, MissingPropertiesAreAddedWithoutTheTextureCompanions)
{
    saved.m_Floats[Id("_OpsGloss")] = 0.9f;
    EXPECT_TRUE(saved.AddMissingFromSheet(*defaults.sheet));

    EXPECT_EQ(saved.m_Floats.at(Id("_OpsGloss")), 0.9f); // existing entries are kept
    ASSERT_EQ(saved.m_Colors.size(), 1u);
    EXPECT_EQ(saved.m_Colors.at(Id("_OpsColor")).g, 0.5f);
    ASSERT_EQ(saved.m_TexEnvs.size(), 1u);
    const VeltaTexEnv& slot = saved.m_TexEnvs.at(Id("_OpsTex"));
    EXPECT_EQ(slot.m_Scale.x, 2.0f);
    EXPECT_EQ(slot.m_Scale.y, 3.0f);
    EXPECT_EQ(slot.m_Offset.x, 0.5f);
    EXPECT_EQ(slot.m_Offset.y, 0.25f);
    EXPECT_EQ(slot.m_Texture, 0);

    EXPECT_FALSE(saved.AddMissingFromSheet(*defaults.sheet));
}

TEST_F(SavedPropertyOperations, ATextureWithoutCompanionGetsTheDefaultSlot)
{
    SheetHolder bare;
    bare.sheet->SetTextureValue(Id("_OpsBareTex"), TextureEnvironment{});
    EXPECT_TRUE(saved.AddMissingFromSheet(*bare.sheet));
    const VeltaTexEnv& slot = saved.m_TexEnvs.at(Id("_OpsBareTex"));
    EXPECT_EQ(slot.m_Scale.x, 1.0f);
    EXPECT_EQ(slot.m_Scale.y, 1.0f);
    EXPECT_EQ(slot.m_Offset.x, 0.0f);
    EXPECT_EQ(slot.m_Offset.y, 0.0f);
}

TEST_F(SavedPropertyOperations, SavedValuesOnlyReachPropertiesOfTheirOwnKind)
{
    saved.m_Floats[Id("_OpsGloss")] = 0.75f;
    saved.m_Floats[Id("_OpsColor")] = 9.0f;                   // declared as a colour: not applied
    saved.m_Colors[Id("_OpsGloss")] = SavedColor{9, 9, 9, 9}; // declared as a float: not applied
    saved.m_Colors[Id("_OpsColor")] = SavedColor{0.1f, 0.2f, 0.3f, 0.4f};
    saved.m_Floats[Id("_OpsUndeclared")] = 3.0f;
    VeltaTexEnv slot;
    slot.m_Scale = Vector2f(4, 5);
    slot.m_Offset = Vector2f(6, 7);
    saved.m_TexEnvs[Id("_OpsTex")] = slot;

    const int propertiesBefore = defaults.sheet->GetPropertyCount();
    saved.ApplyToSheet(*defaults.sheet);

    EXPECT_EQ(defaults.sheet->GetPropertyCount(), propertiesBefore);
    EXPECT_EQ(FloatOf(*defaults.sheet, "_OpsGloss"), 0.75f);
    EXPECT_EQ(VectorOf(*defaults.sheet, "_OpsColor").y, 0.2f);
    EXPECT_EQ(defaults.sheet->FindInSection(Id("_OpsColor"), ShaderPropertySheet::kSectionFloats),
              -1);
    EXPECT_EQ(defaults.sheet->FindInSection(Id("_OpsGloss"), ShaderPropertySheet::kSectionVectors),
              -1);
    EXPECT_EQ(
        defaults.sheet->FindInSection(Id("_OpsUndeclared"), ShaderPropertySheet::kSectionFloats),
        -1);
    const Vector4f st = VectorOf(*defaults.sheet, "_OpsTex_ST");
    EXPECT_EQ(st.x, 4.0f);
    EXPECT_EQ(st.w, 7.0f);
}

TEST_F(SavedPropertyOperations, MergingKeepsExistingEntriesAndCopiesTheRest)
{
    VeltaPropertySheet other;
    other.m_Floats[Id("_OpsGloss")] = 0.1f;
    other.m_Floats[Id("_OpsCutoff")] = 0.3f;
    VeltaTexEnv slot;
    slot.m_Texture = 42;
    slot.m_Scale = Vector2f(2, 2);
    other.m_TexEnvs[Id("_OpsTex")] = slot;
    other.m_Colors[Id("_OpsColor")] = SavedColor{1, 1, 1, 1};
    saved.m_Floats[Id("_OpsGloss")] = 0.8f;

    saved.AddMissingFrom(other);
    EXPECT_EQ(saved.m_Floats.at(Id("_OpsGloss")), 0.8f);
    EXPECT_EQ(saved.m_Floats.at(Id("_OpsCutoff")), 0.3f);
    EXPECT_EQ(saved.m_TexEnvs.at(Id("_OpsTex")).m_Texture, 42);
    EXPECT_EQ(saved.m_TexEnvs.at(Id("_OpsTex")).m_Scale.x, 2.0f);
    EXPECT_EQ(saved.m_Colors.at(Id("_OpsColor")).a, 1.0f);
}

TEST(SavedPropertyOrder, EachMapIsListedByteWiseByName)
{
    VeltaPropertySheet saved;
    // Registered in this order, so the ids run against the names.
    saved.GetOrAddFloat(Id("_ZzShininess")) = 1.0f;
    saved.GetOrAddFloat(Id("_ZzCutoff")) = 2.0f;
    saved.GetOrAddFloat(Id("_Zzalpha")) = 3.0f;
    saved.GetOrAddColor(Id("_ZzEmissionColor")).r = 1.0f;
    saved.GetOrAddColor(Id("_ZzColor")).r = 2.0f;
    saved.GetOrAddTexEnv(Id("_ZzMainTex")).m_Texture = 1;
    saved.GetOrAddTexEnv(Id("_ZzBumpMap")).m_Texture = 2;

    std::vector<std::pair<std::int32_t, float>> floats;
    saved.SortedFloats(floats);
    ASSERT_EQ(floats.size(), 3u);
    EXPECT_EQ(floats[0].first, Id("_ZzCutoff"));
    EXPECT_EQ(floats[1].first, Id("_ZzShininess"));
    EXPECT_EQ(floats[2].first, Id("_Zzalpha")); // lowercase after uppercase
    EXPECT_EQ(floats[0].second, 2.0f);

    std::vector<std::pair<std::int32_t, SavedColor>> colors;
    saved.SortedColors(colors);
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[0].first, Id("_ZzColor"));
    EXPECT_EQ(colors[1].second.r, 1.0f);

    std::vector<std::pair<std::int32_t, VeltaTexEnv>> textures;
    saved.SortedTexEnvs(textures);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].second.m_Texture, 2);
}

TEST(SavedPropertyOrder, GetOrAddInsertsDefaultsOnlyOnce)
{
    VeltaPropertySheet saved;
    const VeltaTexEnv& slot = saved.GetOrAddTexEnv(Id("_OpsNewTex"));
    EXPECT_EQ(slot.m_Scale.x, 1.0f);
    EXPECT_EQ(slot.m_Offset.x, 0.0f);
    EXPECT_EQ(saved.GetOrAddFloat(Id("_OpsNewFloat")), 0.0f);
    saved.GetOrAddFloat(Id("_OpsNewFloat")) = 5.0f;
    EXPECT_EQ(saved.GetOrAddFloat(Id("_OpsNewFloat")), 5.0f);
    EXPECT_EQ(saved.m_Floats.size(), 1u);
}
