#include "Runtime/Shaders/VeltaPropertySheet.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/SerializedPairList.h"
#include "tests/Runtime/Shaders/SerializedShaderTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
void AppendFloat(ByteVector& bytes, float value)
{
    std::uint32_t word;
    std::memcpy(&word, &value, 4);
    AppendWord(bytes, word);
}

void AppendTexEnv(ByteVector& bytes, const char* name, std::int32_t texture, float scale)
{
    AppendText(bytes, name);
    AppendWord(bytes, static_cast<std::uint32_t>(texture)); // file id (the instance id here)
    AppendWord(bytes, 0);                                   // path id, 64 bits
    AppendWord(bytes, 0);
    AppendFloat(bytes, scale);
    AppendFloat(bytes, scale);
    AppendFloat(bytes, 0.5f);
    AppendFloat(bytes, 0.25f);
}

// A version-2 layout: keys are records holding the name.
struct OldKey
{
    basic_string name;
    static const char* TypeName() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
    }
};

struct KeyWithoutName
{
    std::int32_t other = 5;
    static const char* TypeName() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(other, "other");
    }
};

template <class Key>
struct VersionTwoSheet
{
    SerializedPairList<Key, float> floats;

    static const char* TypeName() { return "VeltaPropertySheet"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(floats, "m_Floats");
    }
};
struct TagHolder
{
    std::map<basic_string, basic_string> tags;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferStringTagMap(transfer, tags, "stringTagMap");
    }
};
} // namespace

TEST(VeltaPropertySheet, TheFirstOfTwoEqualNamesIsKept)
{
    ByteVector bytes;
    AppendWord(bytes, 2);
    AppendTexEnv(bytes, "_MainTex", 11, 2.0f);
    AppendTexEnv(bytes, "_MainTex", 22, 3.0f);
    AppendWord(bytes, 1);
    AppendText(bytes, "_Glossiness");
    AppendFloat(bytes, 0.75f);
    AppendWord(bytes, 1);
    AppendText(bytes, "_Color");
    for (float c : {1.0f, 0.5f, 0.25f, 1.0f})
        AppendFloat(bytes, c);

    VeltaPropertySheet sheet;
    sheet.m_Floats[PropertyIdForName("_Stale")] = 9.0f;
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(bytes, sheet), bytes.size());
    ASSERT_EQ(sheet.m_TexEnvs.size(), 1u);
    const VeltaTexEnv& slot = sheet.m_TexEnvs.at(PropertyIdForName("_MainTex"));
    EXPECT_EQ(slot.m_Texture, 11);
    EXPECT_EQ(slot.m_Scale.x, 2.0f);
    EXPECT_EQ(slot.m_Offset.y, 0.25f);
    ASSERT_EQ(sheet.m_Floats.size(), 1u);
    EXPECT_EQ(sheet.m_Floats.at(PropertyIdForName("_Glossiness")), 0.75f);
    EXPECT_EQ(sheet.m_Colors.at(PropertyIdForName("_Color")).g, 0.5f);
}

TEST(VeltaPropertySheet, WritingSortsByNameAndASortedFileRoundTripsByteForByte)
{
    VeltaPropertySheet sheet;
    for (const char* name : {"_SortColor", "_SortMainTex", "_SortBumpMap"})
        sheet.m_Floats[PropertyIdForName(name)] = 1.0f;
    const ByteVector bytes = WriteToBytes(sheet);
    ByteVector expected;
    AppendWord(expected, 0);
    AppendWord(expected, 3);
    for (const char* name : {"_SortBumpMap", "_SortColor", "_SortMainTex"})
    {
        AppendText(expected, name);
        AppendFloat(expected, 1.0f);
    }
    AppendWord(expected, 0);
    EXPECT_EQ(bytes, expected);

    VeltaPropertySheet read;
    ReadFromBytes<StreamReadTransfer>(bytes, read);
    EXPECT_EQ(WriteToBytes(read), bytes);
}

TEST(VeltaPropertySheet, VersionTwoKeysAreNameRecords)
{
    VersionTwoSheet<OldKey> named;
    named.floats.pairs.emplace_back(OldKey{"_OldGloss"}, 0.5f);
    named.floats.pairs.emplace_back(OldKey{"_OldGloss"}, 0.9f);
    VeltaPropertySheet read;
    SafeReadRecord(BuildRecordTree(named), WriteToBytes(named), read);
    ASSERT_EQ(read.m_Floats.size(), 1u);
    EXPECT_EQ(read.m_Floats.at(PropertyIdForName("_OldGloss")), 0.5f);

    VersionTwoSheet<KeyWithoutName> unnamed;
    unnamed.floats.pairs.emplace_back(KeyWithoutName{}, 0.25f);
    unnamed.floats.pairs.emplace_back(KeyWithoutName{}, 0.75f);
    VeltaPropertySheet keyless;
    SafeReadRecord(BuildRecordTree(unnamed), WriteToBytes(unnamed), keyless);
    ASSERT_EQ(keyless.m_Floats.size(), 1u);
    EXPECT_EQ(keyless.m_Floats.at(-1), 0.25f);
}

TEST(VeltaPropertySheet, TheGuidedReadOfTheCurrentLayoutMatchesThePlainRead)
{
    VeltaPropertySheet sheet;
    VeltaTexEnv slot;
    slot.m_Texture = 42;
    slot.m_Scale = {2.0f, 4.0f};
    sheet.m_TexEnvs[PropertyIdForName("_GuidedTex")] = slot;
    sheet.m_Colors[PropertyIdForName("_GuidedColor")] = SavedColor{0.1f, 0.2f, 0.3f, 0.4f};
    const ByteVector bytes = WriteToBytes(sheet);
    VeltaPropertySheet read;
    read.m_Floats[PropertyIdForName("_Kept")] = 3.0f;
    SafeReadRecord(BuildRecordTree(sheet), bytes, read);
    EXPECT_EQ(read.m_TexEnvs.at(PropertyIdForName("_GuidedTex")).m_Texture, 42);
    EXPECT_EQ(read.m_TexEnvs.at(PropertyIdForName("_GuidedTex")).m_Scale.y, 4.0f);
    EXPECT_EQ(read.m_Colors.at(PropertyIdForName("_GuidedColor")).a, 0.4f);
    EXPECT_TRUE(read.m_Floats.empty()); // the stored empty map replaced it
}

TEST(VeltaPropertySheet, StringTagMapsKeepTheFirstOfEqualKeys)
{
    TagHolder holder;
    ByteVector bytes;
    AppendWord(bytes, 2);
    AppendText(bytes, "RenderType");
    AppendText(bytes, "Opaque");
    AppendText(bytes, "RenderType");
    AppendText(bytes, "Transparent");
    ReadFromBytes<StreamReadTransfer>(bytes, holder);
    ASSERT_EQ(holder.tags.size(), 1u);
    EXPECT_STREQ(holder.tags.begin()->second.c_str(), "Opaque");
    ByteVector expected;
    AppendWord(expected, 1);
    AppendText(expected, "RenderType");
    AppendText(expected, "Opaque");
    EXPECT_EQ(WriteToBytes(holder), expected);
}
