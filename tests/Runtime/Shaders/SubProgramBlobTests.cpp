#include "Runtime/Shaders/SubProgramBlob.h"

#include "Runtime/Shaders/SerializedShader.h"
#include "tests/Runtime/Shaders/SubProgramBlobFixtures.h"

#include <gtest/gtest.h>

#include <string>

TEST(SubProgramBlob, AWholeBlobBecomesARecord)
{
    const ByteVector blob = MakeSubProgramBlob();
    EXPECT_EQ(PeekSubProgramBlobType(blob.data(), blob.data() + blob.size()), 9u);
    const auto record = ParseSubProgramBlob(blob.data(), blob.data() + blob.size());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_GpuProgramType, 9);
    EXPECT_EQ(record->m_ShaderHardwareTier, 3);
    EXPECT_EQ(record->m_BlobIndex, SerializedSubProgram::kNoBlobEntry);
    EXPECT_TRUE(record->m_KeywordSet.IsEnabled(ShaderKeyword::Create("_EMISSION")));
    EXPECT_TRUE(record->m_KeywordSet.IsEnabled(ShaderKeyword::Create("BLOB_KEYWORD")));
    EXPECT_EQ(record->m_KeywordSet.Count(), 2);
    EXPECT_EQ(std::string(record->m_ProgramCode.begin(), record->m_ProgramCode.end()),
              "void main() {}");
    ASSERT_EQ(record->m_Channels.m_Channels.size(), 2u);
    EXPECT_EQ(record->m_Channels.m_Channels[1].source, 3);
    EXPECT_EQ(record->m_Channels.m_Channels[1].target, 4);
    EXPECT_EQ(record->m_Channels.m_SourceMap, 0x100 | 0x1 | 0x8);

    // The first group's parameters are the record's own; later groups are constant buffers.
    ASSERT_EQ(record->m_VectorParams.size(), 1u);
    EXPECT_STREQ(record->m_VectorParams[0].m_Name.c_str(), "_Color");
    EXPECT_EQ(record->m_VectorParams[0].m_Dim, 4);
    EXPECT_EQ(record->m_VectorParams[0].m_Index, 7);
    EXPECT_EQ(record->m_VectorParams[0].m_NameIndex, -1);
    ASSERT_EQ(record->m_ConstantBuffers.size(), 1u);
    EXPECT_STREQ(record->m_ConstantBuffers[0].m_Name.c_str(), "VeltaPerDraw");
    EXPECT_EQ(record->m_ConstantBuffers[0].m_Size, 64);
    ASSERT_EQ(record->m_ConstantBuffers[0].m_MatrixParams.size(), 1u);
    EXPECT_EQ(record->m_ConstantBuffers[0].m_MatrixParams[0].m_RowCount, 4);

    ASSERT_EQ(record->m_TextureParams.size(), 2u);
    EXPECT_EQ(record->m_TextureParams[0].m_SamplerIndex, 3);
    EXPECT_EQ(record->m_TextureParams[0].m_Dim, 4);
    EXPECT_EQ(record->m_TextureParams[1].m_SamplerIndex, -1);
    EXPECT_EQ(record->m_TextureParams[1].m_Dim, 2);
    ASSERT_EQ(record->m_ConstantBufferBindings.size(), 1u);
    ASSERT_EQ(record->m_BufferParams.size(), 1u);
    EXPECT_EQ(record->m_BufferParams[0].m_Index, 5);
    ASSERT_EQ(record->m_UAVParams.size(), 1u);
    EXPECT_EQ(record->m_UAVParams[0].m_OriginalIndex, 6);
}

// Every cut of the blob short of its last binding is refused without reading past the cut.
TEST(SubProgramBlob, EveryTruncationIsRefused)
{
    const ByteVector blob = MakeSubProgramBlob();
    for (std::size_t length = 0; length < blob.size(); ++length)
    {
        ByteVector cut(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(ParseSubProgramBlob(cut.data(), cut.data() + cut.size()), nullptr) << length;
    }
}

TEST(SubProgramBlob, TheMarkerAndTheReservedWordsAreRequired)
{
    ByteVector header;
    AppendWord(header, kSubProgramBlobMagic);
    AppendWord(header, 5);
    EXPECT_EQ(PeekSubProgramBlobType(header.data(), header.data() + header.size()), 5u);
    EXPECT_EQ(ParseSubProgramBlob(header.data(), header.data() + header.size()), nullptr);

    ByteVector blob = MakeSubProgramBlob();
    blob[0] ^= 1;
    EXPECT_EQ(PeekSubProgramBlobType(blob.data(), blob.data() + blob.size()), 0u);
    EXPECT_EQ(ParseSubProgramBlob(blob.data(), blob.data() + blob.size()), nullptr);
    EXPECT_EQ(PeekSubProgramBlobType(blob.data(), blob.data() + 7), 0u);
}

TEST(SubProgramBlob, AHugeCountFailsWithoutReadingOrAllocatingForIt)
{
    ByteVector blob;
    AppendWord(blob, kSubProgramBlobMagic);
    AppendWord(blob, 9);
    for (int i = 0; i < 4; ++i)
        AppendWord(blob, 0);
    AppendWord(blob, 0);
    AppendWord(blob, 0xFFFFFFF0u); // code length
    EXPECT_EQ(ParseSubProgramBlob(blob.data(), blob.data() + blob.size()), nullptr);
}
