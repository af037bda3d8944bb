#include "Runtime/Shaders/ShaderVariantCollection.h"

#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "tests/Runtime/Shaders/ShaderAssetFixture.h"

#include <gtest/gtest.h>

namespace
{
class ShaderVariantCollectionTest : public ShaderAssetTest
{
protected:
    ShaderVariantCollection* MakeCollection()
    {
        Object* object = ProduceObject(ShaderVariantCollection::s_TypeRecord, 0, kMemBaseObject,
                                       kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<ShaderVariantCollection*>(object);
    }

    // The collection's stored bytes after its name: the given entries, each one variant.
    ByteVector StoredEntries(ShaderVariantCollection& named,
                             const std::vector<std::pair<Shader*, const char*>>& entries)
    {
        const ByteVector written = ToByteVector(WriteObjectBytes(named));
        ByteVector bytes(written.begin(), written.end() - 4); // drop the empty map's count
        AppendWord(bytes, static_cast<std::uint32_t>(entries.size()));
        for (const auto& [shader, keywords] : entries)
        {
            AppendWord(bytes, static_cast<std::uint32_t>(shader->GetInstanceID()));
            AppendWord(bytes, 0);
            AppendWord(bytes, 0);
            AppendWord(bytes, 1);
            AppendText(bytes, keywords);
            AppendWord(bytes, 4);
        }
        return bytes;
    }
};
} // namespace

TEST_F(ShaderVariantCollectionTest, TheFirstEntryOfAShaderWinsAndKeywordsReadFromText)
{
    Shader* shader = Make();
    ShaderVariantCollection* named = MakeCollection();
    dynamic_array<std::uint8_t> stored = ToByteArray(
        StoredEntries(*named, {{shader, "FOG_EXP  _EMISSION"}, {shader, "SPOT"}}));
    ShaderVariantCollection* read = MakeCollection();
    EXPECT_EQ(ReadObjectBytes(*read, stored), stored.size());
    ASSERT_EQ(read->GetShaders().size(), 1u);
    const ShaderVariantCollection::ShaderInfo& info = read->GetShaders().begin()->second;
    ASSERT_EQ(info.variants.size(), 1u);
    ShaderKeywordSet expected;
    expected.Enable(kKeywordFogExp);
    expected.Enable(kKeywordEmission);
    EXPECT_EQ(info.variants[0].keywords, expected);
    EXPECT_EQ(info.variants[0].passType, 4);
    EXPECT_FALSE(read->IsWarmedUp());

    // Written back with single spaces, in keyword index order.
    const ByteVector written = ToByteVector(WriteObjectBytes(*read));
    const ByteVector again = StoredEntries(*named, {{shader, "FOG_EXP _EMISSION"}});
    EXPECT_EQ(written, again);
}

TEST_F(ShaderVariantCollectionTest, TheGuidedReadMatchesThePlainRead)
{
    Shader* shader = Make();
    ShaderVariantCollection* collection = MakeCollection();
    ShaderVariantCollection::VariantInfo variant;
    variant.keywords.Enable(kKeywordShadowsSoft);
    variant.passType = 8;
    collection->GetShaders()[PPtr<Shader>(shader)].variants = {variant, variant};
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*collection);
    TypeTree tree;
    GenerateTypeTree(*collection, tree, 0);
    ShaderVariantCollection* guided = MakeCollection();
    SafeReadObjectBytes(*guided, tree, bytes);
    ASSERT_EQ(guided->GetShaders().size(), 1u);
    const auto& variants = guided->GetShaders().begin()->second.variants;
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[1].keywords, variant.keywords);
    EXPECT_EQ(variants[1].passType, 8);
}
