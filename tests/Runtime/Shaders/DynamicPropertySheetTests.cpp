#include "Runtime/Shaders/DynamicPropertySheet.h"

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
struct Sheet
{
    DynamicPropertySheet* sheet = new DynamicPropertySheet(kMemDefault);
    ~Sheet() { sheet->Release(); }
    DynamicPropertySheet* operator->() { return sheet; }
};

std::vector<std::int32_t> Names(DynamicPropertySheet& sheet)
{
    std::vector<std::int32_t> names;
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
        names.push_back(sheet.GetNameId(i));
    return names;
}

std::vector<int> Boundaries(DynamicPropertySheet& sheet)
{
    std::vector<int> boundaries;
    for (int s = 0; s < ShaderPropertySheet::kSectionCount; ++s)
        boundaries.push_back(sheet.GetSectionBegin(static_cast<ShaderPropertySheet::Section>(s)));
    boundaries.push_back(sheet.GetPropertyCount());
    return boundaries;
}
} // namespace

TEST(DynamicPropertySheet, QueuedPropertiesJoinTheEndOfTheirKind)
{
    Sheet sheet;
    const std::int32_t a = PropertyIdForName("_DynA"), b = PropertyIdForName("_DynB"),
                       c = PropertyIdForName("_DynC"), d = PropertyIdForName("_DynD"),
                       e = PropertyIdForName("_DynE");
    sheet->SetFloatValue(a, 1.0f);
    sheet->SetFloatValue(b, 2.0f);
    sheet->SetVectorValue(c, Vector4f(3, 3, 3, 3));
    sheet->QueueVectorValue(d, Vector4f(4, 5, 6, 7));
    const float five = 5.0f;
    sheet->QueueValue(ShaderPropertySheet::kSectionFloats, e, &five);
    EXPECT_EQ(sheet->GetPropertyCount(), 3);
    sheet->CommitPendingProperties();
    EXPECT_EQ(Names(*sheet.sheet), (std::vector<std::int32_t>{a, b, e, c, d}));
    EXPECT_EQ(Boundaries(*sheet.sheet), (std::vector<int>{0, 3, 5, 5, 5, 5}));
    EXPECT_EQ(sheet->GetPendingCount(), 0u);

    int count = 0;
    Vector4f read;
    std::memcpy(&read, sheet->FindValue(d, ShaderPropertySheet::kSectionVectors, &count), 16);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(read.w, 7.0f);
    float readFloat = 0;
    std::memcpy(&readFloat, sheet->FindValue(e, ShaderPropertySheet::kSectionFloats, &count), 4);
    EXPECT_EQ(readFloat, 5.0f);
}

TEST(DynamicPropertySheet, QueuedMatricesPushTheTexturesUp)
{
    Sheet sheet;
    TextureEnvironment texture;
    texture.textureID = static_cast<TextureID>(9);
    const std::int32_t tex = PropertyIdForName("_DynTex"), m = PropertyIdForName("_DynMatrix");
    sheet->SetTextureValue(tex, texture);
    float matrix[16] = {1};
    sheet->QueueValue(ShaderPropertySheet::kSectionMatrices, m, matrix);
    sheet->CommitPendingProperties();
    EXPECT_EQ(Names(*sheet.sheet), (std::vector<std::int32_t>{m, tex}));
    EXPECT_EQ(Boundaries(*sheet.sheet), (std::vector<int>{0, 0, 0, 1, 2, 2}));
    EXPECT_EQ(sheet->FindTexture(tex)->textureID, static_cast<TextureID>(9));

    sheet->CommitPendingProperties(); // nothing queued: nothing moves
    EXPECT_EQ(Names(*sheet.sheet), (std::vector<std::int32_t>{m, tex}));
}
