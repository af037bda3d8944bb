#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Quenix/TextAsset.h"
#include "tests/Runtime/Quenix/QuenixAssetFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Serialization/SerializationTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TextAssetTest : public QuenixAssetFixture
{
protected:
    TextAsset* Make() { return QuenixAssetFixture::Make<TextAsset>(); }
};

basic_string BytesWithZero()
{
    const char content[] = {'a', 'b', '\0', 'c', 'd'};
    return basic_string(content, sizeof(content), kMemString);
}

void AppendLengthPrefixed(ByteVector& bytes, const std::string& text)
{
    const std::uint32_t length = std::uint32_t(text.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(std::uint8_t(length >> (8 * i)));
    bytes.insert(bytes.end(), text.begin(), text.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

// A text asset as written before it kept its source path.
struct StoredTextAssetWithoutPath
{
    static constexpr const char* kClass = "TextAsset";
    basic_string name{"Old"};
    basic_string script{"kept"};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(script, "m_Script");
        transfer.Align();
    }
};
} // namespace

TEST_F(TextAssetTest, StreamedFormIsNameContentThenPathEachPaddedToFourBytes)
{
    TextAsset* asset = Make();
    asset->SetName("Teams");
    asset->SetText(BytesWithZero());
    asset->SetPathName("Assets/teams.csv");

    ByteVector expected;
    AppendLengthPrefixed(expected, "Teams");
    AppendLengthPrefixed(expected, std::string("ab\0cd", 5));
    AppendLengthPrefixed(expected, "Assets/teams.csv");
    EXPECT_EQ(ToByteVector(WriteObjectBytes(*asset)), expected);
}

TEST_F(TextAssetTest, ContentWithAZeroByteAndThePathSurviveSaveAndLoad)
{
    for (const char* path : {"", "Assets/tables/teams.bytes"})
    {
        SCOPED_TRACE(path);
        TextAsset* written = Make();
        written->SetText(BytesWithZero());
        written->SetPathName(path);
        dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*written);

        TextAsset* read = Make();
        read->SetText("stale");
        read->SetPathName("stale");
        EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
        EXPECT_EQ(read->GetText().size(), 5u);
        EXPECT_EQ(read->GetText(), BytesWithZero());
        EXPECT_EQ(read->GetPathName(), basic_string(path));
    }
}

TEST_F(TextAssetTest, TypeTreeListsContentBeforePathWithTheirFlags)
{
    TextAsset* asset = Make();
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, asset, asset->GetTypeRecord()->size);
    transfer.BeginNode("Base", asset->GetClassName(), asset, 0);
    asset->TransferBuildTypeTree(transfer);
    transfer.EndNode();

    std::vector<std::string> fields;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.Next())
        fields.push_back(std::string(field.Name()) + ":" + field.Type());
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name:string", "m_Script:string",
                                                "m_PathName:string"}));
    const TypeTreeIterator script = tree.Root().FirstChild().Next();
    EXPECT_EQ(script.Node().m_MetaFlag & 0x4000001u, 0x4000001u);
    EXPECT_EQ(script.Next().Node().m_MetaFlag & 1u, 1u);
    EXPECT_FALSE(script.FindChildByPath("Array.data").IsNull());
}

TEST_F(TextAssetTest, DataWrittenWithoutAPathLoadsWithAnEmptyOne)
{
    StoredTextAssetWithoutPath stored;
    TextAsset* asset = Make();
    SafeReadStored(stored, *asset);
    EXPECT_EQ(asset->GetText(), basic_string("kept"));
    EXPECT_TRUE(asset->GetPathName().empty());
}
