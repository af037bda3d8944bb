#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Web/Crc32.h"
#include "tests/Runtime/Shaders/ShaderAssetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
std::int32_t Id(const char* name)
{
    return PropertyIdForName(name);
}

class MaterialTest : public ShaderAssetTest
{
protected:
    void TearDown() override
    {
        Material::ForgetBuiltinMaterials();
        for (Material* material : m_Materials)
            DeleteObjectAndFree(material);
        ShaderAssetTest::TearDown();
    }

    Material* Keep(Material* material)
    {
        m_Materials.push_back(material);
        return material;
    }

    Material* MakeMaterial(Shader* shader = nullptr)
    {
        return Keep(Material::CreateWithShader(shader, 0));
    }

    std::vector<Material*> m_Materials;
};
} // namespace

TEST_F(MaterialTest, ALiveOnlyValueIsGoneAfterTheShaderIsSetAgain)
{
    Shader* shader = Make();
    Material* material = MakeMaterial(shader);
    EXPECT_FALSE(material->HasProperty(Id("_MatUndeclared")));
    material->SetFloat(Id("_MatUndeclared"), 2.5f);
    EXPECT_TRUE(material->HasProperty(Id("_MatUndeclared")));
    EXPECT_EQ(material->GetFloat(Id("_MatUndeclared")), 2.5f);
    EXPECT_TRUE(material->GetSavedProperties().m_Floats.empty());

    material->SetShader(shader);
    EXPECT_FALSE(material->HasProperty(Id("_MatUndeclared")));
    EXPECT_EQ(material->GetFloat(Id("_MatUndeclared")), 0.0f);
}

TEST_F(MaterialTest, SavedEntriesAreUpdatedButNeverAdded)
{
    Material* material = MakeMaterial(Make());
    material->GetSavedProperties().GetOrAddFloat(Id("_MatGloss")) = 0.5f;
    material->GetSavedProperties().GetOrAddColor(Id("_MatTint"));
    material->SetFloat(Id("_MatGloss"), 0.75f);
    material->SetColor(Id("_MatTint"), Vector4f(1, 2, 3, 4));
    material->SetColorComponent(Id("_MatTint"), 2, 9.0f);
    material->SetColor(Id("_MatOther"), Vector4f(1, 1, 1, 1));

    const VeltaPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(saved.m_Floats.at(Id("_MatGloss")), 0.75f);
    EXPECT_EQ(saved.m_Colors.at(Id("_MatTint")).b, 9.0f);
    EXPECT_EQ(saved.m_Colors.count(Id("_MatOther")), 0u);
    const Vector4f live = material->GetColor(Id("_MatTint"));
    EXPECT_EQ(live.x, 1.0f);
    EXPECT_EQ(live.z, 9.0f);
}

TEST_F(MaterialTest, TextureScaleOffsetFallsBackFromSheetToSavedToIdentity)
{
    Material* material = MakeMaterial(Make());
    const Vector4f unknown = material->GetTextureScaleOffset(Id("_MatNoTex"));
    EXPECT_EQ(unknown.x, 1.0f);
    EXPECT_EQ(unknown.y, 1.0f);
    EXPECT_EQ(unknown.z, 0.0f);
    EXPECT_EQ(unknown.w, 0.0f);

    VeltaTexEnv& slot = material->GetSavedProperties().GetOrAddTexEnv(Id("_MatMainTex"));
    slot.m_Scale = Vector2f(2, 3);
    material->SetTextureScaleOffsetComponent(Id("_MatMainTex"), 3, 0.5f);
    const Vector4f saved = material->GetTextureScaleOffset(Id("_MatMainTex"));
    EXPECT_EQ(saved.x, 2.0f);
    EXPECT_EQ(saved.y, 3.0f);
    EXPECT_EQ(saved.w, 0.5f);
    EXPECT_EQ(slot.m_Offset.y, 0.5f);
}

TEST_F(MaterialTest, AnAcquiredSnapshotKeepsItsValuesWhileTheMaterialMovesOn)
{
    Material* material = MakeMaterial(Make());
    material->SetFloat(Id("_MatSnap"), 1.0f);
    SharedMaterialData* snapshot = material->AcquireSharedData();
    EXPECT_EQ(snapshot->RefCount(), 2);

    material->SetFloat(Id("_MatSnap"), 2.0f);
    EXPECT_NE(material->GetSharedData(), snapshot);
    EXPECT_EQ(snapshot->RefCount(), 1);
    int count = 0;
    float old = 0.0f;
    std::memcpy(
        &old,
        snapshot->sheet.FindValue(Id("_MatSnap"), ShaderPropertySheet::kSectionFloats, &count), 4);
    EXPECT_EQ(old, 1.0f);
    EXPECT_EQ(material->GetFloat(Id("_MatSnap")), 2.0f);
    snapshot->Release(); // the last reference: the old copy is freed (checked by the sanitizer)
}

TEST_F(MaterialTest, KeywordsKeepASortedStringAndChangeOnlyOnce)
{
    const char* orders[][2] = {{"_EMISSION", "FOG_EXP"}, {"FOG_EXP", "_EMISSION"}};
    for (const auto& order : orders)
    {
        Material* material = MakeMaterial(Make());
        material->EnableKeyword(order[0]);
        material->EnableKeyword(order[1]);
        EXPECT_STREQ(material->GetShaderKeywords().c_str(), "FOG_EXP _EMISSION");
        SharedMaterialData* snapshot = material->AcquireSharedData();
        material->EnableKeyword(order[1]); // already set: nothing changes
        EXPECT_STREQ(material->GetShaderKeywords().c_str(), "FOG_EXP _EMISSION");
        EXPECT_TRUE(material->GetSharedData()->keywords == snapshot->keywords);
        EXPECT_FALSE(material->GetSharedData()->Has(SharedMaterialData::kHashesStale));
        snapshot->Release();
        material->DisableKeyword("FOG_EXP");
        material->DisableKeyword("FOG_EXP");
        EXPECT_STREQ(material->GetShaderKeywords().c_str(), "_EMISSION");
        std::vector<basic_string> names;
        material->GetKeywordNames(names);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_STREQ(names[0].c_str(), "_EMISSION");
    }
}

TEST_F(MaterialTest, TheHashFollowsSavedValuesAndKeywordsOnly)
{
    Material* material = MakeMaterial(Make());
    material->GetSavedProperties().GetOrAddFloat(Id("_MatHashed")) = 1.0f;
    const std::uint32_t initial = material->ComputeHash();
    material->SetMatrix(Id("_MatMatrix"), Matrix4x4f());
    material->SetVectorLiveOnly(Id("_MatLive"), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(material->ComputeHash(), initial);
    material->SetFloat(Id("_MatHashed"), 2.0f);
    const std::uint32_t changed = material->ComputeHash();
    EXPECT_NE(changed, initial);
    material->EnableKeyword("_MATHASH_ON");
    EXPECT_NE(material->ComputeHash(), changed);
}

TEST_F(MaterialTest, TheCustomQueueWinsFromZeroUp)
{
    Material* material = MakeMaterial(Make());
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    EXPECT_EQ(material->GetRenderQueue(), 2000);
    material->SetCustomRenderQueue(0);
    EXPECT_EQ(material->GetRenderQueue(), 0);

    material->SetCustomRenderQueue(3000);
    Material* copy = Keep(Material::CreateCopy(*material, 0));
    EXPECT_EQ(copy->GetRenderQueue(), 3000);
    EXPECT_EQ(copy->GetShaderInstanceId(), material->GetShaderInstanceId());
    material->SetShader(nullptr);
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
}

TEST_F(MaterialTest, TagOverridesStaySortedAndAreRemovedByZero)
{
    Material* material = MakeMaterial(Make());
    const std::int32_t b = ShaderTagNameToId(basic_string("MatTagB"));
    const std::int32_t a = ShaderTagNameToId(basic_string("MatTagA"));
    const std::int32_t value = ShaderTagNameToId(basic_string("MatValue"));
    material->SetStringTag(b, value);
    material->SetStringTag(a, value);
    material->SetStringTag(b, a);
    const auto& tags = material->GetSharedData()->tagOverrides;
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_LT(tags[0].first, tags[1].first);
    EXPECT_EQ(material->GetSharedData()->FindTagOverride(b), a);
    material->SetStringTag(a, 0);
    EXPECT_EQ(material->GetSharedData()->FindTagOverride(a), -1);
    EXPECT_EQ(material->GetSharedData()->tagOverrides.size(), 1u);
}

TEST_F(MaterialTest, StoredFieldsRoundTripAndTheShaderChangeDropsRenderType)
{
    Shader* shader = Make();
    Material* written = MakeMaterial(shader);
    written->EnableKeyword("_MATSTORE_A");
    written->SetCustomRenderQueue(2450);
    written->SetStringTag(ShaderTagNameToId(basic_string("RenderType")),
                          ShaderTagNameToId(basic_string("Opaque")));
    written->SetStringTag(ShaderTagNameToId(basic_string("MatStoreTag")),
                          ShaderTagNameToId(basic_string("Yes")));
    written->GetSavedProperties().GetOrAddFloat(Id("_MatStoreGloss")) = 0.25f;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*written);

    Material* read = Keep(Material::CreateObject(4, kMemBaseObject));
    EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
    read->ActivateAfterLoad(0);
    EXPECT_EQ(read->GetShaderInstanceId(), shader->GetInstanceID());
    EXPECT_EQ(read->GetCustomRenderQueue(), 2450);
    EXPECT_STREQ(read->GetShaderKeywords().c_str(), "_MATSTORE_A");
    EXPECT_EQ(read->GetSavedProperties().m_Floats.at(Id("_MatStoreGloss")), 0.25f);
    EXPECT_EQ(read->GetSharedData()->tagOverrides.size(), 2u);
    EXPECT_EQ(read->ComputeHash(), written->ComputeHash());
    EXPECT_EQ(ToByteVector(WriteObjectBytes(*read)), ToByteVector(bytes));

    read->SetShader(shader);
    EXPECT_EQ(read->GetSharedData()->FindTagOverride(ShaderTagNameToId(basic_string("RenderType"))),
              -1);
    EXPECT_EQ(read->GetSharedData()->tagOverrides.size(), 1u);
    EXPECT_EQ(read->GetCustomRenderQueue(), -1);
    EXPECT_STREQ(read->GetShaderKeywords().c_str(), "_MATSTORE_A");
}

TEST_F(MaterialTest, ARenderersInstanceIsMadeOnceAndNamedAfterItsSource)
{
    Material* shared = MakeMaterial(Make());
    shared->SetName("Grass");
    Material* rendererA = MakeMaterial();
    Material* rendererB = MakeMaterial();

    Material* mine = Keep(Material::InstantiateForRenderer(shared, *rendererA, 1));
    EXPECT_NE(mine, shared);
    EXPECT_EQ(Material::InstantiateForRenderer(mine, *rendererA, 1), mine);
    EXPECT_STREQ(mine->GetName(), "Grass (Instance)");
    EXPECT_EQ(mine->GetOwnerRenderer(), rendererA->GetInstanceID());
    EXPECT_EQ(mine->GetSharedData()->materialInstanceId, mine->GetInstanceID());

    // The player is always in play mode: no edit-mode message.
    ScopedLogCapture capture;
    Material* theirs = Keep(Material::InstantiateForRenderer(mine, *rendererB, 0));
    EXPECT_STREQ(theirs->GetName(), "Grass (Instance) (Instance)");
    EXPECT_EQ(capture.Count(), 0u);
}

namespace
{
// A shader whose runtime form declares a float and a colour; its one pass is a grab pass,
// which needs no programs.
class MaterialWithDefaultsTest : public MaterialTest
{
protected:
    void SetUp() override
    {
        MaterialTest::SetUp();
        m_SavedNpot = GetGraphicsCaps().npotRenderTextureSupport;
        GetGraphicsCaps().npotRenderTextureSupport = 1;
    }
    void TearDown() override
    {
        MaterialTest::TearDown();
        GetGraphicsCaps().npotRenderTextureSupport = m_SavedNpot;
    }
    std::int32_t m_SavedNpot = 0;

    Shader* MakeDeclaringShader()
    {
        Shader* shader = Make();
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = "Test/MaterialDefaults";
        SerializedProperty gloss;
        gloss.m_Name = "_MatDefGloss";
        gloss.m_Type = 3;
        gloss.m_DefValue[0] = 0.5f;
        SerializedProperty color;
        color.m_Name = "_MatDefColor";
        color.m_Type = 0;
        color.m_DefValue[0] = 1.0f;
        color.m_DefValue[3] = 1.0f;
        parsed.m_Props = {gloss, color};
        parsed.m_SubShaders.emplace_back();
        parsed.m_SubShaders.back().m_Passes.emplace_back();
        parsed.m_SubShaders.back().m_Passes.back().m_Type = SerializedPass::kTypeGrab;
        shader->EnsureBuilt();
        return shader;
    }
};
} // namespace

TEST_F(MaterialWithDefaultsTest, TheLiveSheetStartsFromTheShaderDefaultsAndTheSavedValues)
{
    Shader* shader = MakeDeclaringShader();
    ASSERT_NE(shader->GetRuntimeForm(), nullptr);
    Material* material = MakeMaterial(shader);
    const SharedMaterialData* live = material->GetSharedData();
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->Has(SharedMaterialData::kSheetValid));
    EXPECT_EQ(live->shader, shader);
    EXPECT_EQ(material->GetFloat(Id("_MatDefGloss")), 0.5f);
    EXPECT_EQ(material->GetColor(Id("_MatDefColor")).x, 1.0f);
    // The declared properties were added to the saved set, so saved setters now keep them.
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(Id("_MatDefGloss")), 0.5f);
    material->SetFloat(Id("_MatDefGloss"), 0.8f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(Id("_MatDefGloss")), 0.8f);
    material->SetShader(shader);
    EXPECT_EQ(material->GetFloat(Id("_MatDefGloss")), 0.8f);
    EXPECT_EQ(material->GetPassCount(), 1);
    EXPECT_EQ(material->GetRenderQueue(), shader->GetRuntimeForm()->renderQueue);

    SharedMaterialData* current = material->TryAcquireSharedData();
    ASSERT_NE(current, nullptr);
    current->Release();
}

TEST_F(MaterialWithDefaultsTest, WritingANeverBuiltMaterialStoresTheShaderDefaults)
{
    Shader* shader = MakeDeclaringShader();
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*MakeMaterial(shader));

    // Read but not activated: the live sheet was never built for the shader.
    Material* read = Keep(Material::CreateObject(4, kMemBaseObject));
    ReadObjectBytes(*read, bytes);
    ASSERT_FALSE(read->GetSharedData()->Has(SharedMaterialData::kSheetValid));
    read->GetSavedProperties() = VeltaPropertySheet();
    dynamic_array<std::uint8_t> rewritten = WriteObjectBytes(*read);

    Material* again = Keep(Material::CreateObject(4, kMemBaseObject));
    ReadObjectBytes(*again, rewritten);
    EXPECT_EQ(again->GetSavedProperties().m_Floats.at(Id("_MatDefGloss")), 0.5f);
    EXPECT_EQ(again->GetSavedProperties().m_Colors.at(Id("_MatDefColor")).a, 1.0f);
}

TEST_F(MaterialWithDefaultsTest, OnlyStateReferencedPropertiesMakeTheStateHashStale)
{
    Shader* shader = MakeDeclaringShader();
    ASSERT_NE(shader->GetRuntimeForm(), nullptr);
    shader->GetRuntimeForm()->statePropertyIds.PushBack(Id("_MatDefGloss"));
    Material* material = MakeMaterial(shader);
    const std::uint32_t initial = material->GetSharedData()->stateHash;

    material->SetColor(Id("_MatDefColor"), Vector4f(0, 0, 0, 1));
    EXPECT_FALSE(material->GetSharedData()->Has(SharedMaterialData::kHashesStale));
    SharedMaterialData* unchanged = material->TryAcquireSharedData();
    ASSERT_NE(unchanged, nullptr);
    unchanged->Release();

    material->SetFloat(Id("_MatDefGloss"), 0.9f);
    EXPECT_TRUE(material->GetSharedData()->Has(SharedMaterialData::kHashesStale));
    EXPECT_EQ(material->TryAcquireSharedData(), nullptr);
    SharedMaterialData* current = material->AcquireSharedData();
    EXPECT_FALSE(current->Has(SharedMaterialData::kHashesStale));
    EXPECT_NE(current->stateHash, initial);
    current->Release();

    material->SetFloat(Id("_MatDefGloss"), 0.5f);
    current = material->AcquireSharedData();
    EXPECT_EQ(current->stateHash, initial);
    current->Release();
}

TEST_F(MaterialWithDefaultsTest, AMaterialWhoseShaderGoesAwayKeepsTheIdAndLosesTheLiveShader)
{
    Shader* shader = MakeDeclaringShader();
    Material* material = MakeMaterial(shader);
    const std::int32_t id = shader->GetInstanceID();
    SharedMaterialData* snapshot = material->AcquireSharedData();

    Material::ReplaceShaderInMaterials(shader);
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), shader));
    DeleteObjectAndFree(shader);

    EXPECT_EQ(material->GetShaderInstanceId(), id);
    EXPECT_EQ(material->GetShader(), Shader::GetErrorShader());
    EXPECT_NE(material->GetSharedData()->shader, shader);
    EXPECT_EQ(snapshot->shader, shader); // a job's snapshot is left alone
    snapshot->Release();
}

TEST_F(MaterialTest, BuiltinMaterialsAreMadeOnceWithTheBuiltinHideFlags)
{
    Material* empty = Material::GetEmptyMaterial();
    Material* stencil = Material::GetStencilWriteMaterial();
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(stencil, nullptr);
    Keep(empty);
    Keep(stencil);
    EXPECT_EQ(Material::GetEmptyMaterial(), empty);
    EXPECT_EQ(Material::GetStencilWriteMaterial(), stencil);
    EXPECT_NE(empty, stencil);
    EXPECT_EQ(empty->GetHideFlags(), Material::kBuiltinHideFlags);
    EXPECT_EQ(empty->GetShaderInstanceId(), 0);
}

namespace
{
template <class T>
void AppendBytes(std::vector<std::uint8_t>& bytes, const T& value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(value));
}
} // namespace

TEST_F(MaterialTest, TheHashIsTheCrcOfShaderKeywordsAndSavedEntriesInOrder)
{
    Shader* shader = Make();
    Material* material = MakeMaterial(shader);
    material->EnableKeyword("_MATCRC_ON");
    VeltaPropertySheet& saved = material->GetSavedProperties();
    VeltaTexEnv& slot = saved.GetOrAddTexEnv(Id("_MatCrcTex"));
    slot.m_Scale = Vector2f(2, 3);
    slot.m_Offset = Vector2f(0.5f, 0.25f);
    material->SetTexture(Id("_MatCrcTex"), shader); // any object: only its id is kept
    saved.GetOrAddFloat(Id("_MatCrcFloat")) = 0.75f;
    saved.GetOrAddColor(Id("_MatCrcColor")) = SavedColor{1, 0.5f, 0.25f, 1};

    std::vector<std::uint8_t> bytes;
    AppendBytes(bytes, shader->GetInstanceID());
    for (std::uint64_t word : material->GetSharedData()->keywords.words)
        AppendBytes(bytes, word);
    AppendBytes(bytes, Id("_MatCrcTex"));
    for (float f : {2.0f, 3.0f, 0.5f, 0.25f})
        AppendBytes(bytes, f);
    AppendBytes(bytes, shader->GetInstanceID());
    AppendBytes(bytes, Id("_MatCrcFloat"));
    AppendBytes(bytes, 0.75f);
    AppendBytes(bytes, Id("_MatCrcColor"));
    for (float f : {1.0f, 0.5f, 0.25f, 1.0f})
        AppendBytes(bytes, f);
    EXPECT_EQ(material->ComputeHash(),
              Crc32Final(Crc32Update(Crc32Initial(), bytes.data(), bytes.size())));
    EXPECT_EQ(material->GetTexture(Id("_MatCrcTex")), shader);
    EXPECT_EQ(material->GetTexture(Id("_MatCrcNone")), nullptr);
}

TEST_F(MaterialTest, TheTreeGuidedReadMatchesThePlainReadAndReplacesTheTags)
{
    Material* written = MakeMaterial(Make());
    written->EnableKeyword("_MATTREE_ON");
    written->SetCustomRenderQueue(2100);
    written->SetStringTag(ShaderTagNameToId(basic_string("MatTreeTag")),
                          ShaderTagNameToId(basic_string("Kept")));
    written->GetSavedProperties().GetOrAddColor(Id("_MatTreeColor")).g = 0.5f;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*written);
    TypeTree tree;
    GenerateTypeTree(*written, tree, 0);

    Material* guided = MakeMaterial(Make());
    guided->SetStringTag(ShaderTagNameToId(basic_string("MatTreeStale")),
                         ShaderTagNameToId(basic_string("Gone")));
    SafeReadObjectBytes(*guided, tree, bytes);
    EXPECT_EQ(guided->GetCustomRenderQueue(), 2100);
    EXPECT_STREQ(guided->GetShaderKeywords().c_str(), "_MATTREE_ON");
    EXPECT_EQ(guided->GetSavedProperties().m_Colors.at(Id("_MatTreeColor")).g, 0.5f);
    const auto& tags = guided->GetSharedData()->tagOverrides;
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].first, ShaderTagNameToId(basic_string("MatTreeTag")));
    EXPECT_EQ(guided->GetShaderInstanceId(), written->GetShaderInstanceId());
}
