#include "Runtime/Shaders/Shader.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "tests/Runtime/Shaders/ShaderAssetFixture.h"

#include <gtest/gtest.h>

namespace
{
ByteVector PartHolding(std::uint32_t marker)
{
    ByteVector entry;
    AppendWord(entry, marker);
    return PartOfOneEntry(entry);
}
} // namespace

TEST_F(ShaderAssetTest, AWrittenShaderStoresNoBlobAndTheBakedFlag)
{
    Shader* shader = Make();
    shader->GetParsedForm()->m_Name = "Velta/Unlit";
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*shader);
    ASSERT_GE(bytes.size(), kWrittenTailSize);
    const ByteVector tail(bytes.end() - kWrittenTailSize, bytes.end());
    ByteVector expected(kWrittenTailSize, 0);
    expected[kWrittenTailSize - 4] = 1;
    EXPECT_EQ(tail, expected);

    Shader* read = Make();
    EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
    EXPECT_STREQ(read->GetParsedForm()->m_Name.c_str(), "Velta/Unlit");
    EXPECT_TRUE(read->IsBaked());
    EXPECT_TRUE(read->GetProgramBlob().empty());

    // The type tree describes the same layout.
    TypeTree tree;
    GenerateTypeTree(*shader, tree, 0);
    Shader* guided = Make();
    SafeReadObjectBytes(*guided, tree, bytes);
    EXPECT_STREQ(guided->GetParsedForm()->m_Name.c_str(), "Velta/Unlit");
    EXPECT_TRUE(guided->IsBaked());
}

// Without a device the null renderer's rule applies: the first part, without a message.
TEST_F(ShaderAssetTest, TheFirstPartIsDecompressedWithoutADevice)
{
    const ByteVector bytes = AssetBytes({{9, PartHolding(0x11111111u)}, {14, PartHolding(0x22222222u)}});
    dynamic_array<std::uint8_t> stored = ToByteArray(bytes);
    Shader* shader = Make();
    ScopedLogCapture capture;
    EXPECT_EQ(ReadObjectBytes(*shader, stored), stored.size());
    EXPECT_EQ(ToByteVector(shader->GetProgramBlob()), PartHolding(0x11111111u));
    EXPECT_STREQ(shader->GetName(), "Fixture");
    EXPECT_FALSE(shader->IsBaked());
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(ShaderAssetTest, APartShorterThanAnnouncedKeepsOnlyItsDecodedBytes)
{
    const ByteVector bytes = AssetBytes({{9, PartHolding(0x33333333u), 64}});
    dynamic_array<std::uint8_t> stored = ToByteArray(bytes);
    Shader* shader = Make();
    ScopedLogCapture capture;
    ReadObjectBytes(*shader, stored);
    EXPECT_EQ(shader->GetProgramBlob().size(), 16u);
    EXPECT_TRUE(capture.Contains("Shader 'Fixture': program data part 0 decoded to 16 of its 64 bytes"));
}

// Every cut of a stored shader reads without a fault; what the cut removed is missing.
TEST_F(ShaderAssetTest, EveryCutOfAStoredShaderReadsSafely)
{
    const ByteVector bytes = AssetBytes({{9, PartHolding(0x44444444u)}});
    for (std::size_t length = 0; length < bytes.size(); length += 3)
    {
        dynamic_array<std::uint8_t> stored =
            ToByteArray(ByteVector(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
        Shader* shader = Make();
        ScopedLogCapture capture;
        ReadObjectBytes(*shader, stored);
        EXPECT_LE(shader->GetProgramBlob().size(), 16u) << length;
    }
}
