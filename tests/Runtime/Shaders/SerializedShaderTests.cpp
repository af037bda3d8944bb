#include "Runtime/Shaders/SerializedShader.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "tests/Runtime/Shaders/SerializedShaderTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
std::uint32_t WordAt(const ByteVector& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// A pass whose vertex and fragment programs share a texture name and use keywords.
SerializedPass MakePass()
{
    SerializedPass pass;
    pass.m_ProgramMask = 6;
    pass.m_Name = "FORWARD";
    for (int stage : {1, 2})
    {
        SerializedSubProgram& subProgram = pass.m_Programs[stage].m_SubPrograms.emplace_back();
        subProgram.m_BlobIndex = static_cast<std::uint32_t>(stage);
        subProgram.AddTextureParam("_MainTex", 0, 0, 2);
        subProgram.AddVectorParam(stage == 1 ? "_MainTex_ST" : "_Color", 3, 0, 0, 4);
        subProgram.AddConstantBuffer("VeltaPerDraw", 64);
        subProgram.AddMatrixParam("velta_ObjectToWorld", 0, 0, 0, 4);
        subProgram.AddUAVParam("_Output", 1, 2);
        subProgram.m_KeywordSet.Enable(ShaderKeyword::Create("_EMISSION"));
        subProgram.m_KeywordSet.Enable(ShaderKeyword::Create("SERIALIZED_TEST_KEYWORD"));
    }
    pass.m_State.zTest = {4.0f, PropertyIdForName("_ZTest")};
    pass.m_State.m_Tags.tags[ShaderTagNameToId("LightMode")] = ShaderTagNameToId("ForwardBase");
    return pass;
}

void ExpectSamePass(const SerializedPass& a, const SerializedPass& b)
{
    EXPECT_STREQ(a.m_Name.c_str(), b.m_Name.c_str());
    EXPECT_EQ(a.m_ProgramMask, b.m_ProgramMask);
    EXPECT_EQ(a.m_State.zTest.val, b.m_State.zTest.val);
    EXPECT_EQ(a.m_State.zTest.name, b.m_State.zTest.name);
    EXPECT_EQ(a.m_State.m_Tags.tags, b.m_State.m_Tags.tags);
    for (int stage : {1, 2})
    {
        ASSERT_EQ(b.m_Programs[stage].m_SubPrograms.size(), 1u);
        const SerializedSubProgram& x = a.m_Programs[stage].m_SubPrograms[0];
        const SerializedSubProgram& y = b.m_Programs[stage].m_SubPrograms[0];
        EXPECT_EQ(x.m_BlobIndex, y.m_BlobIndex);
        EXPECT_EQ(x.m_KeywordSet, y.m_KeywordSet);
        ASSERT_EQ(y.m_TextureParams.size(), 1u);
        EXPECT_STREQ(y.m_TextureParams[0].m_Name.c_str(), "_MainTex");
        EXPECT_EQ(y.m_TextureParams[0].m_Dim, 2);
        ASSERT_EQ(y.m_VectorParams.size(), 1u);
        EXPECT_STREQ(y.m_VectorParams[0].m_Name.c_str(), x.m_VectorParams[0].m_Name.c_str());
        ASSERT_EQ(y.m_ConstantBuffers.size(), 1u);
        EXPECT_STREQ(y.m_ConstantBuffers[0].m_Name.c_str(), "VeltaPerDraw");
        ASSERT_EQ(y.m_ConstantBuffers[0].m_MatrixParams.size(), 1u);
        EXPECT_STREQ(y.m_ConstantBuffers[0].m_MatrixParams[0].m_Name.c_str(),
                     "velta_ObjectToWorld");
        ASSERT_EQ(y.m_UAVParams.size(), 1u);
        EXPECT_EQ(y.m_UAVParams[0].m_OriginalIndex, 2);
    }
}
// A state of the first class version: one blend state directly under the state.
struct VersionOneState
{
    basic_string m_Name;
    bool rtSeparateBlend = true;
    SerializedShaderFloatValue srcBlend{5.0f, -1};
    SerializedShaderFloatValue colMask{14.0f, -1};

    static const char* TypeName() { return "SerializedShaderState"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(rtSeparateBlend, "rtSeparateBlend");
        transfer.Align();
        transfer.Transfer(srcBlend, "srcBlend");
        transfer.Transfer(colMask, "colMask");
    }
};
} // namespace

TEST(SerializedShader, AnEmptyParsedFormIsCountsEmptyNamesAndAPaddedFlag)
{
    SerializedShader shader;
    const ByteVector bytes = WriteToBytes(shader);
    EXPECT_EQ(bytes, ByteVector(28, 0));

    shader.m_Name = "Hello";
    shader.m_Props.emplace_back().m_Attributes = {"a", "b"};
    shader.m_DisableNoSubshadersMessage = true;
    const ByteVector written = WriteToBytes(shader);
    SerializedShader read;
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(written, read), written.size());
    EXPECT_STREQ(read.m_Name.c_str(), "Hello");
    ASSERT_EQ(read.m_Props.size(), 1u);
    ASSERT_EQ(read.m_Props[0].m_Attributes.size(), 2u);
    EXPECT_STREQ(read.m_Props[0].m_Attributes[1].c_str(), "b");
    EXPECT_EQ(read.m_Props[0].m_DefTexture.m_TexDim, 1);
    EXPECT_TRUE(read.m_DisableNoSubshadersMessage);
}

TEST(SerializedShader, AnEmptySubProgramTakesFortyEightBytes)
{
    SerializedSubProgram subProgram;
    const ByteVector bytes = WriteToBytes(subProgram);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(WordAt(bytes, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bytes[16], 3); // tier
    EXPECT_EQ(bytes[17], 0); // program type

    // Three keyword indices fill six bytes and the tier and type bytes end that word; the
    // channel's two bytes are padded to four.
    for (std::uint16_t index : {1, 2, 3})
        subProgram.m_KeywordIndices.PushBack(index);
    subProgram.m_Channels.m_Channels.push_back({-1, 5});
    subProgram.m_GpuProgramType = 9;
    const ByteVector filled = WriteToBytes(subProgram);
    EXPECT_EQ(filled.size(), 48u + 4u + 4u);
    EXPECT_EQ(filled[8], 0xFF); // the channel source -1 as one byte

    SerializedSubProgram read;
    ReadFromBytes<StreamReadTransfer>(filled, read);
    ASSERT_EQ(read.m_Channels.m_Channels.size(), 1u);
    EXPECT_EQ(read.m_Channels.m_Channels[0].source, -1);
    EXPECT_EQ(read.m_Channels.m_Channels[0].target, 5);
    EXPECT_EQ(read.m_GpuProgramType, 9);
    ASSERT_EQ(read.m_KeywordIndices.size(), 3u);
    EXPECT_EQ(read.m_KeywordIndices[2], 3);
}

TEST(SerializedShader, ValueNamesUseNoninitForNoProperty)
{
    SerializedShaderFloatValue value;
    ByteVector expected;
    AppendWord(expected, 0);
    AppendText(expected, "<noninit>");
    EXPECT_EQ(WriteToBytes(value), expected);

    SerializedShaderFloatValue read{2.0f, 7};
    ReadFromBytes<StreamReadTransfer>(expected, read);
    EXPECT_EQ(read.val, 0.0f);
    EXPECT_EQ(read.name, -1);

    ByteVector named;
    AppendWord(named, 0x3F800000u);
    AppendText(named, "_SrcBlend");
    ReadFromBytes<StreamReadTransfer>(named, read);
    EXPECT_EQ(read.val, 1.0f);
    EXPECT_EQ(read.name, PropertyIdForName("_SrcBlend"));
}

TEST(SerializedShader, ADefaultStateWritesTheDefaultBlendOfEveryTarget)
{
    SerializedShaderState state;
    const ByteVector bytes = WriteToBytes(state);
    // After the empty name, eight targets of seven values; a value is its float and the
    // padded "<noninit>" (20 bytes).
    const float expected[7] = {1, 0, 1, 0, 0, 0, 15};
    for (int target = 0; target < 8; ++target)
        for (int i = 0; i < 7; ++i)
        {
            float value;
            std::memcpy(&value, bytes.data() + 4 + (target * 7 + i) * 20, 4);
            EXPECT_EQ(value, expected[i]) << target << " " << i;
        }
    SerializedShaderState read;
    read.rtBlend[3].colMask.val = 2;
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(bytes, read), bytes.size());
    EXPECT_EQ(read.rtBlend[3].colMask.val, 15.0f);
    EXPECT_EQ(read.fogMode, -1);
    EXPECT_EQ(read.gpuProgramID, -1);
}

TEST(SerializedShader, TagMapsKeepTheFirstOfEqualKeysAndWriteInTextOrder)
{
    ShaderTagRegistry::Initialize();
    ByteVector bytes;
    AppendWord(bytes, 3);
    AppendText(bytes, "Queue");
    AppendText(bytes, "Transparent");
    AppendText(bytes, "Queue");
    AppendText(bytes, "Geometry");
    AppendText(bytes, "");
    AppendText(bytes, "Empty");
    SerializedTagMap map;
    map.tags[ShaderTagNameToId("Stale")] = 7;
    ReadFromBytes<StreamReadTransfer>(bytes, map);
    ASSERT_EQ(map.tags.size(), 2u);
    EXPECT_EQ(map.tags[kQueueTagId], ShaderTagNameToId("Transparent"));
    EXPECT_EQ(map.tags[0], ShaderTagNameToId("Empty"));

    SerializedTagMap unordered;
    unordered.tags[ShaderTagNameToId("Zebra")] = ShaderTagNameToId("z");
    unordered.tags[ShaderTagNameToId("Alpha")] = 0;
    ByteVector expected;
    AppendWord(expected, 2);
    AppendText(expected, "Alpha");
    AppendText(expected, "");
    AppendText(expected, "Zebra");
    AppendText(expected, "z");
    EXPECT_EQ(WriteToBytes(unordered), expected);
}

TEST(SerializedShader, APassRoundTripsItsNamesAndKeywordsThroughTheNameTable)
{
    SerializedPass pass = MakePass();
    const ByteVector bytes = WriteToBytes(pass);
    // Vector names come before texture names; "_MainTex" is used by both stages and stored
    // once, at its first use.
    EXPECT_EQ(pass.m_NameIndices.at("_MainTex_ST"), 0);
    EXPECT_EQ(pass.m_NameIndices.at("_MainTex"), 1);
    EXPECT_EQ(pass.m_Programs[2].m_SubPrograms[0].m_TextureParams[0].m_NameIndex, 1);
    const std::int32_t emission = pass.m_NameIndices.at("_EMISSION");
    const std::int32_t custom = pass.m_NameIndices.at("SERIALIZED_TEST_KEYWORD");
    const auto& indices = pass.m_Programs[1].m_SubPrograms[0].m_KeywordIndices;
    ASSERT_EQ(indices.size(), 2u);
    EXPECT_EQ(indices[0], emission); // ascending keyword index: 19 before the later one
    EXPECT_EQ(indices[1], custom);

    SerializedPass plain;
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(bytes, plain), bytes.size());
    ExpectSamePass(pass, plain);

    SerializedPass guided;
    const TypeTree tree = BuildRecordTree(pass);
    EXPECT_EQ(SafeReadRecord(tree, bytes, guided), bytes.size());
    ExpectSamePass(pass, guided);
}

TEST(SerializedShader, AnUnknownKeywordNameIsRegisteredWhenAPassIsRead)
{
    SerializedPass pass;
    pass.m_ProgramMask = 2;
    pass.m_Programs[1].m_SubPrograms.emplace_back().m_KeywordSet.Enable(
        ShaderKeyword::Create("KEYWORD_FROM_A_FILE"));
    const ByteVector bytes = WriteToBytes(pass);
    ByteVector renamed = bytes;
    const char* from = "KEYWORD_FROM_A_FILE";
    const char* to = "KEYWORD_NEVER_SEEN!";
    const auto at = std::search(renamed.begin(), renamed.end(), from, from + std::strlen(from));
    ASSERT_NE(at, renamed.end());
    std::copy(to, to + std::strlen(to), at);

    SerializedPass read;
    ReadFromBytes<StreamReadTransfer>(renamed, read);
    ShaderKeywordSet expected;
    expected.Enable(ShaderKeyword::Create("KEYWORD_NEVER_SEEN!"));
    EXPECT_EQ(read.m_Programs[1].m_SubPrograms[0].m_KeywordSet, expected);
}

TEST(SerializedShader, AVersionOneStateReadsItsSingleBlendIntoTargetZero)
{
    VersionOneState old;
    const ByteVector bytes = WriteToBytes(old);
    const TypeTree tree = BuildRecordTree(old);
    SerializedShaderState read;
    SafeReadRecord(tree, bytes, read);
    EXPECT_EQ(read.rtBlend[0].srcBlend.val, 5.0f);
    EXPECT_EQ(read.rtBlend[0].colMask.val, 14.0f);
    EXPECT_EQ(read.rtBlend[0].destBlend.val, 0.0f);
    EXPECT_EQ(read.rtBlend[1].srcBlend.val, 1.0f);
    EXPECT_EQ(read.rtBlend[1].colMask.val, 15.0f);
    EXPECT_FALSE(read.rtSeparateBlend);
}

TEST(SerializedShader, TheSwappedReadReadsTheOtherByteOrder)
{
    SerializedSubProgram subProgram;
    subProgram.m_BlobIndex = 0x01020304u;
    subProgram.m_KeywordIndices.PushBack(0x0102);
    ByteVector bytes = WriteToBytes(subProgram);
    // Reverse every multi-byte value: blob index, counts, the u16 and the source map.
    auto swap4 = [&](std::size_t at) { std::reverse(bytes.begin() + at, bytes.begin() + at + 4); };
    swap4(0);
    swap4(4);
    swap4(8);
    swap4(12);
    std::reverse(bytes.begin() + 16, bytes.begin() + 18);
    ASSERT_EQ(bytes.size(), 48u);
    for (std::size_t at = 20; at < bytes.size(); at += 4)
        swap4(at);
    SerializedSubProgram read;
    EXPECT_EQ(ReadFromBytes<StreamReadSwapTransfer>(bytes, read, kTransferSwapEndianess),
              bytes.size());
    EXPECT_EQ(read.m_BlobIndex, 0x01020304u);
    ASSERT_EQ(read.m_KeywordIndices.size(), 1u);
    EXPECT_EQ(read.m_KeywordIndices[0], 0x0102);
}
