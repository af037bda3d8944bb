#include "Runtime/GfxDevice/Services/InstancingLayout.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace
{
InstancingStageLayout DrawCallInfo(std::vector<InstancingParameter> parameters,
                                   std::vector<std::int32_t> globals = {})
{
    InstancingStageLayout stage;
    stage.constantBuffers.push_back({true, std::move(parameters)});
    stage.globalParameters = std::move(globals);
    return stage;
}

TEST(InstancingLayout, TheShortestArraySetsTheInstancesPerSet)
{
    const InstancingStageLayout vertex = DrawCallInfo({{1, "velta_ObjectToWorldArray", 500, 4, true},
                                                       {9, "_Colour", 250, 4, false},
                                                       {4, "_Strength", 300, 1, false}},
                                                      {30, 9});
    const InstancingStageLayout fragment = DrawCallInfo({{5, "velta_LODFadeArray", 400, 1, false},
                                                         {2, "_Tint", 0, 4, false}});
    const InstancingStageLayout* stages[6] = {&vertex, &fragment, nullptr, nullptr, nullptr, nullptr};
    InstancingLayout layout;
    layout.Build(stages);
    EXPECT_EQ(layout.MaxInstances(), 250);
    EXPECT_TRUE(layout.HasObjectToWorld());
    EXPECT_TRUE(layout.HasLODFade());
    EXPECT_FALSE(layout.HasWorldToObject());
    // _Strength and _Colour, then the transform and LOD fade arrays.
    EXPECT_EQ(layout.PropertyCount(), 4);
    EXPECT_EQ(layout.BytesPerInstance(), 4 + 16 + 64 + 4);
    EXPECT_EQ(layout.KindOf(4), InstancingLayout::kFloat);
    EXPECT_EQ(layout.KindOf(9), InstancingLayout::kVector) << "the first kind of an id stays";
    EXPECT_EQ(layout.KindOf(30), InstancingLayout::kNotPerInstance);
    EXPECT_EQ(layout.KindOf(2), -1);
    for (size_t i = 1; i < layout.Properties().size(); ++i)
        EXPECT_LT(layout.Properties()[i - 1].id, layout.Properties()[i].id);
}

TEST(InstancingLayout, APassWithoutPerInstanceArraysIsNotInstanceable)
{
    InstancingStageLayout plain;
    plain.constantBuffers.push_back({false, {{3, "_Colour", 4, 4, false}}});
    plain.globalParameters = {7};
    const InstancingStageLayout* stages[6] = {&plain, nullptr, nullptr, nullptr, nullptr, nullptr};
    InstancingLayout layout;
    layout.Build(stages);
    EXPECT_EQ(layout.MaxInstances(), 0);
    EXPECT_TRUE(layout.Properties().empty());
}

TEST(InstancingLayout, FadeAndFlipValues)
{
    EXPECT_EQ(InstancingLODFadeValue(1.0f), 15.0f / 16.0f);
    EXPECT_EQ(InstancingLODFadeValue(-0.25f), 0.25f);
    EXPECT_EQ(InstancingLODFadeValue(0.5f), 0.5f);
    EXPECT_EQ(InstancingLODFadeValue(0.0f), 0.0f);
    float flip[4];
    InstancingSpriteFlip(true, false, flip);
    EXPECT_EQ(flip[0], -1.0f);
    EXPECT_EQ(flip[1], 1.0f);
    EXPECT_EQ(flip[3], 0.0f);
}

TEST(InstancingLayout, ABatchIsCutIntoFullSetsAndPerMeshDraws)
{
    std::vector<InstancedEntryKey> entries(600, InstancedEntryKey{1, 10, 0});
    // A mesh change inside the first set.
    for (int i = 100; i < 600; ++i)
        entries[size_t(i)].mesh = 11;
    std::vector<InstancedCopyRun> runs;
    std::vector<InstancedDraw> draws;
    SplitInstancedBatch(entries.data(), 600, 250, runs, draws);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].count, 250u);
    EXPECT_EQ(runs[1].count, 250u);
    EXPECT_EQ(runs[2].count, 100u);
    EXPECT_EQ(runs[2].firstElement, 0u);
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].count, 100u);
    EXPECT_EQ(draws[1].firstElement, 100u) << "base instance id 100.5";
    EXPECT_TRUE(draws[1].meshChanged);
    EXPECT_EQ(draws[1].count, 150u);
    EXPECT_EQ(draws[2].firstElement, 0u);
    EXPECT_FALSE(draws[2].meshChanged);
    EXPECT_EQ(draws[3].count, 100u);

    // A different block layout starts a copy run but not a draw.
    entries.assign(4, InstancedEntryKey{1, 10, 0});
    entries[2].blockLayout = entries[3].blockLayout = 2;
    SplitInstancedBatch(entries.data(), 4, 250, runs, draws);
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].firstElement, 2u);
    EXPECT_EQ(draws.size(), 1u);
}
} // namespace

namespace
{
InstancingLayout ColourAndTransformLayout()
{
    static const InstancingStageLayout vertex =
        DrawCallInfo({{1, "velta_ObjectToWorldArray", 100, 4, true},
                      {9, "_Colour", 100, 4, false},
                      {4, "_Strength", 100, 1, false}},
                     {30});
    const InstancingStageLayout* stages[6] = {&vertex, nullptr, nullptr, nullptr, nullptr, nullptr};
    InstancingLayout layout;
    layout.Build(stages);
    return layout;
}

struct OwnedSheet
{
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemDefault);
    ~OwnedSheet() { sheet->Release(); }
};

TEST(InstancingLayout, PropertyBlocksOfSingleValuesOfTheRightKindAreCompatible)
{
    const InstancingLayout layout = ColourAndTransformLayout();
    OwnedSheet empty;
    EXPECT_TRUE(layout.IsPropertyBlockCompatible(*empty.sheet));

    OwnedSheet matching;
    matching.sheet->SetVectorValue(9, Vector4f(1, 0, 0, 1));
    matching.sheet->SetFloatValue(4, 0.5f);
    matching.sheet->SetFloatValue(77, 1.0f); // not used by the shader
    EXPECT_TRUE(layout.IsPropertyBlockCompatible(*matching.sheet));

    OwnedSheet wrongKind;
    wrongKind.sheet->SetVectorValue(4, Vector4f(1, 0, 0, 1));
    EXPECT_FALSE(layout.IsPropertyBlockCompatible(*wrongKind.sheet));

    OwnedSheet globalOnly;
    globalOnly.sheet->SetFloatValue(30, 1.0f);
    EXPECT_FALSE(layout.IsPropertyBlockCompatible(*globalOnly.sheet));

    OwnedSheet array;
    const float values[2] = {1, 2};
    array.sheet->SetArrayValue(4, ShaderPropertySheet::kSectionFloats, values, 2);
    EXPECT_FALSE(layout.IsPropertyBlockCompatible(*array.sheet));

    OwnedSheet textured;
    textured.sheet->SetTextureValue(12, TextureEnvironment{});
    EXPECT_FALSE(layout.IsPropertyBlockCompatible(*textured.sheet));
}

TEST(InstancingLayout, AnInstanceSheetHoldsOneArrayPerPerInstanceProperty)
{
    const InstancingLayout layout = ColourAndTransformLayout();
    ShaderPropertySheet* sheet = layout.CreateInstanceSheet(7);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetPropertyCount(), 3);
    int count = 0;
    EXPECT_NE(sheet->FindValue(4, ShaderPropertySheet::kSectionFloats, &count), nullptr);
    EXPECT_EQ(count, 7);
    EXPECT_NE(sheet->FindValue(9, ShaderPropertySheet::kSectionVectors, &count), nullptr);
    EXPECT_NE(sheet->FindValue(PropertyIdForName("velta_ObjectToWorldArray"),
                               ShaderPropertySheet::kSectionMatrices, &count),
              nullptr);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(sheet->FindValue(30, ShaderPropertySheet::kSectionFloats, &count), nullptr);
    EXPECT_EQ(sheet->RefCount(), 1);
    sheet->Release(kMemTempJobAlloc);
    EXPECT_EQ(layout.CreateInstanceSheet(0), nullptr);
}
} // namespace
