#include "Runtime/Shaders/Shader.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Shaders/SerializedShaderTestHelpers.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <vector>

namespace
{
// The stored fields after the parsed form of a freshly written shader: five empty blob
// lists, no dependencies, the baked flag and its padding.
constexpr std::size_t kWrittenTailSize = 5 * 4 + 4 + 4;
constexpr std::size_t kEmptyParsedFormSize = 28;

struct BlobPart
{
    std::uint32_t platform;
    ByteVector decompressed;
    // Announced instead of the true length when not 0.
    std::uint32_t announcedLength = 0;
};

ByteVector Compress(const ByteVector& bytes)
{
    ByteVector out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(bytes.size()))));
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(bytes.data()),
                                          reinterpret_cast<char*>(out.data()),
                                          static_cast<int>(bytes.size()),
                                          static_cast<int>(out.size()));
    out.resize(static_cast<std::size_t>(size));
    return out;
}

class ShaderAssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterShaderClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }

    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
    }

    Shader* Make()
    {
        Object* object =
            ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<Shader*>(object);
    }

    // A stored shader named "Fixture" with an empty parsed form and the given blob parts.
    ByteVector AssetBytes(const std::vector<BlobPart>& parts)
    {
        Shader* named = Make();
        named->NamedObject::SetName("Fixture");
        const ByteVector written = ToByteVector(WriteObjectBytes(*named));
        ByteVector bytes(written.begin(), written.end() - kWrittenTailSize);
        std::vector<ByteVector> compressed;
        for (const BlobPart& part : parts)
            compressed.push_back(Compress(part.decompressed));
        AppendWord(bytes, static_cast<std::uint32_t>(parts.size()));
        for (const BlobPart& part : parts)
            AppendWord(bytes, part.platform);
        AppendWord(bytes, static_cast<std::uint32_t>(parts.size()));
        std::uint32_t offset = 0;
        for (const ByteVector& block : compressed)
        {
            AppendWord(bytes, offset);
            offset += static_cast<std::uint32_t>(block.size());
        }
        AppendWord(bytes, static_cast<std::uint32_t>(parts.size()));
        for (const ByteVector& block : compressed)
            AppendWord(bytes, static_cast<std::uint32_t>(block.size()));
        AppendWord(bytes, static_cast<std::uint32_t>(parts.size()));
        for (const BlobPart& part : parts)
            AppendWord(bytes, part.announcedLength != 0
                                  ? part.announcedLength
                                  : static_cast<std::uint32_t>(part.decompressed.size()));
        AppendWord(bytes, offset);
        for (const ByteVector& block : compressed)
            bytes.insert(bytes.end(), block.begin(), block.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        AppendWord(bytes, 0); // dependencies
        AppendWord(bytes, 0); // not baked
        return bytes;
    }

    std::vector<Object*> m_Objects;
};

ByteVector PartHolding(std::uint32_t marker)
{
    ByteVector part;
    AppendWord(part, 1);
    AppendWord(part, 12);
    AppendWord(part, 4);
    AppendWord(part, marker);
    return part;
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
