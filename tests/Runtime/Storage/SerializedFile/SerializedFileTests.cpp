#include "Runtime/Storage/SerializedFile/SerializedFile.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "tests/Runtime/Storage/SerializedFile/SerializedFileFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
void SetBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = std::uint8_t(value >> 24);
    bytes[at + 1] = std::uint8_t(value >> 16);
    bytes[at + 2] = std::uint8_t(value >> 8);
    bytes[at + 3] = std::uint8_t(value);
}

struct VersionCase
{
    std::uint32_t version;
    bool bigEndian;
};

std::vector<VersionCase> AllAcceptedVersions()
{
    std::vector<VersionCase> cases;
    for (std::uint32_t version :
         {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u})
        for (bool bigEndian : {false, true})
            cases.push_back({version, bigEndian});
    return cases;
}
} // namespace

using SerializedFileFormatTest = SerializedFileTest;

TEST_F(SerializedFileFormatTest, EveryAcceptedVersionInBothByteOrdersLoadsTheSameObject)
{
    for (const VersionCase& c : AllAcceptedVersions())
    {
        SCOPED_TRACE("version " + std::to_string(c.version) + (c.bigEndian ? " big" : " little"));
        FixtureDescription description;
        description.version = c.version;
        description.bigEndian = c.bigEndian;
        // 64-bit ids from version 14; before, a negative 32-bit id must come back sign-extended.
        const std::int64_t localId = c.version >= 14 ? 0x1122334455667788ll : -5;
        description.objects = {{localId, 1234, 2.5f}};
        ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);

        EXPECT_EQ(File().GetEndianness(), c.bigEndian ? 1 : 0);
        ASSERT_TRUE(File().HasObject(localId));
        EXPECT_EQ(File().ObjectTypeRecord(localId), &SerializedFileTestObject::s_TypeRecord);
        EXPECT_EQ(File().HighestLocalId(), localId);
        ASSERT_EQ(File().Externals().size(), 1u);
        EXPECT_EQ(File().Externals()[0].pathName, "library/other.assets");
        EXPECT_TRUE(File().HasTypeTrees());
        EXPECT_EQ(File().GetTargetPlatform(), c.version >= 8 ? 9 : -2);

        auto* object = Make<SerializedFileTestObject>();
        ScopedLogCapture capture;
        File().ReadObject(localId, 1, true, nullptr, nullptr, *object);
        EXPECT_EQ(object->m_Value, 1234);
        EXPECT_FLOAT_EQ(object->m_Scale, 2.5f);
        EXPECT_TRUE(object->IsPersistent());
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
    }
}

TEST_F(SerializedFileFormatTest, BadHeaderFieldsAreRefusedAndNewerVersionsReported)
{
    const std::vector<std::uint8_t> valid = BuildFixtureFile(FixtureDescription());
    ASSERT_EQ(Load(valid), kSerializedFileLoaded);
    struct Case
    {
        const char* what;
        std::size_t at;      // header offset, or SIZE_MAX for a truncation
        std::uint32_t value; // new field value, or the length to keep
        int expected;
    };
    const Case cases[] = {
        {"fewer than 20 bytes", SIZE_MAX, 19, kSerializedFileInvalid},
        {"metadata size of all ones", 0, 0xFFFFFFFFu, kSerializedFileInvalid},
        {"file size 0", 4, 0, kSerializedFileInvalid},
        {"file size of all ones", 4, 0xFFFFFFFFu, kSerializedFileInvalid},
        {"file size past the container", 4, static_cast<std::uint32_t>(valid.size() + 1),
         kSerializedFileInvalid},
        {"format version 1", 8, 1, kSerializedFileInvalid},
        {"format version 18", 8, 18, kSerializedFileNewerFormat},
        {"format version far in the future", 8, 0x7FFFFFFF, kSerializedFileNewerFormat},
        {"data offset past the file", 12, static_cast<std::uint32_t>(valid.size() + 1),
         kSerializedFileInvalid},
        {"endianness byte 2", 16, 0x02000000u, kSerializedFileInvalid},
        {"metadata past the file", 0, static_cast<std::uint32_t>(valid.size()),
         kSerializedFileInvalid},
        {"a truncated object region", SIZE_MAX, static_cast<std::uint32_t>(valid.size() - 1),
         kSerializedFileInvalid},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = valid;
        if (c.at == SIZE_MAX)
            bytes.resize(c.value);
        else
            SetBigEndian32(bytes, c.at, c.value);
        ScopedLogCapture capture;
        EXPECT_EQ(Load(bytes), c.expected);
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
    }
}

// A large version alone does not make a newer file: the rest of the header must be laid out as
// the current versions lay it out.
TEST_F(SerializedFileFormatTest, ANewerVersionNeedsAHeaderThatFitsTheFile)
{
    const std::vector<std::uint8_t> valid = BuildFixtureFile(FixtureDescription());
    struct Case
    {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"file size past the container", 4, static_cast<std::uint32_t>(valid.size() + 1)},
        {"data offset past the file", 12, static_cast<std::uint32_t>(valid.size() + 1)},
        {"metadata past the file", 0, static_cast<std::uint32_t>(valid.size())},
        {"endianness byte 2", 16, 0x02000000u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = valid;
        SetBigEndian32(bytes, 8, 18);
        SetBigEndian32(bytes, c.at, c.value);
        EXPECT_EQ(Load(bytes), kSerializedFileInvalid);
    }
    // Bytes of no serialized file at all.
    std::vector<std::uint8_t> noise(valid.size());
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : noise)
    {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    ASSERT_GT(noise[8], 0u); // the version field reads as far in the future
    EXPECT_EQ(Load(noise), kSerializedFileInvalid);
}

TEST_F(SerializedFileFormatTest, OldVersionsWithoutMetadataRegionAreRefused)
{
    FixtureDescription description;
    description.version = 8;
    std::vector<std::uint8_t> bytes = BuildFixtureFile(description);
    ASSERT_EQ(Load(bytes), kSerializedFileLoaded);
    std::vector<std::uint8_t> empty = bytes;
    SetBigEndian32(empty, 0, 0);
    EXPECT_EQ(Load(empty), kSerializedFileInvalid);
    std::vector<std::uint8_t> larger = bytes;
    SetBigEndian32(larger, 0, static_cast<std::uint32_t>(bytes.size() + 1));
    EXPECT_EQ(Load(larger), kSerializedFileInvalid);
}

TEST_F(SerializedFileFormatTest, MetadataMustBeConsumedExactly)
{
    for (std::uint32_t version : {5u, 9u, 14u, 17u})
    {
        SCOPED_TRACE(version);
        FixtureDescription description;
        description.version = version;
        description.trailingMetadataBytes = 1;
        EXPECT_EQ(Load(BuildFixtureFile(description)), kSerializedFileInvalid);

        // One byte short: the last text loses its terminator.
        description.trailingMetadataBytes = 0;
        std::vector<std::uint8_t> bytes = BuildFixtureFile(description);
        const std::uint32_t size = (std::uint32_t(bytes[0]) << 24) |
                                   (std::uint32_t(bytes[1]) << 16) |
                                   (std::uint32_t(bytes[2]) << 8) | bytes[3];
        SetBigEndian32(bytes, 0, size - 1);
        EXPECT_EQ(Load(bytes), kSerializedFileInvalid);
    }
}

TEST_F(SerializedFileFormatTest, ObjectOutsideTheDataRegionIsRefused)
{
    for (std::uint32_t version : {6u, 17u})
    {
        SCOPED_TRACE(version);
        FixtureDescription description;
        description.version = version;
        std::vector<std::uint8_t> bytes = BuildFixtureFile(description);
        // Chop the last byte of the object data: in version 17 it ends the file, in version 6 the
        // metadata region follows, so the object then overlaps it.
        if (version >= 9)
        {
            bytes.pop_back();
            SetBigEndian32(bytes, 4, static_cast<std::uint32_t>(bytes.size()));
        }
        else
        {
            bytes.erase(bytes.begin() + 27);
            SetBigEndian32(bytes, 4, static_cast<std::uint32_t>(bytes.size()));
        }
        EXPECT_EQ(Load(bytes), kSerializedFileInvalid);
    }
}

TEST_F(SerializedFileFormatTest, AnotherBuildTargetIsRefusedWithItsNumber)
{
    FixtureDescription description;
    description.platform = 13;
    ScopedLogCapture capture;
    EXPECT_EQ(Load(BuildFixtureFile(description)), kSerializedFileInvalid);
    EXPECT_TRUE(capture.Contains("created for another build target"));
    EXPECT_TRUE(capture.Contains("File's Build target is: 13\n"));
}

TEST_F(SerializedFileFormatTest, CountsBeyondTheBlockAreRefused)
{
    FixtureDescription description;
    description.objects.clear();
    const std::vector<std::uint8_t> bytes = BuildFixtureFile(description);
    ASSERT_EQ(Load(bytes), kSerializedFileLoaded);
    EXPECT_TRUE(File().Objects().empty());
    EXPECT_EQ(File().HighestLocalId(), 0);

    // Behind the object count: the script-type count, the external list of one entry and the
    // user text, 51 bytes to the end of the block.
    const std::size_t metadataEnd =
        20 + ((std::size_t(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]);
    const std::size_t objectCountAt = metadataEnd - 4 - 51;
    for (std::int32_t count : {-1, 0x7FFFFFFF, 1})
    {
        SCOPED_TRACE(count);
        std::vector<std::uint8_t> corrupt = bytes;
        std::memcpy(corrupt.data() + objectCountAt, &count, 4);
        EXPECT_EQ(Load(corrupt), kSerializedFileInvalid);
    }
}

TEST_F(SerializedFileFormatTest, NestedTreeWithTooManyChildrenIsAFatalHeaderError)
{
    FileBytesBuilder meta(false);
    meta.Text(GetEngineVersionText()).Put<std::int32_t>(9).Put<std::int32_t>(1);
    meta.Put<std::int32_t>(kTestObjectClassId);
    meta.Text("SerializedFileTestObject").Text("Base").Put<std::int32_t>(8);
    meta.Put<std::int32_t>(0).Put<std::int32_t>(0).Put<std::int32_t>(1).Put<std::uint32_t>(0);
    meta.Put<std::int32_t>(5001);
    ScopedLogCapture capture;
    EXPECT_EQ(Load(AssembleFile(9, false, meta.Bytes(), {})), kSerializedFileInvalid);
    EXPECT_TRUE(capture.Contains(
        "Fatal error while reading file. Header is invalid! File: \"MemoryStream\""));
}

TEST_F(SerializedFileFormatTest, NestedTreeIntegerTypeNamesReadAsTheirCommonNames)
{
    FixtureDescription description;
    description.version = 11;
    description.fields = {{"SInt32", "m_Value", 4}, {"UInt32", "m_Scale", 4}};
    ASSERT_EQ(Load(BuildFixtureFile(description)), kSerializedFileLoaded);
    const TypeTree* tree = File().Types()[0].typeTree.get();
    ASSERT_NE(tree, nullptr);
    TypeTreeIterator child = tree->Root().FirstChild();
    EXPECT_STREQ(child.Type(), "int");
    EXPECT_STREQ(child.Next().Type(), "unsigned int");
}

TEST_F(SerializedFileFormatTest, ObjectTablesOutOfOrderAreRefused)
{
    for (const std::vector<std::int64_t>& ids :
         {std::vector<std::int64_t>{5, 3}, std::vector<std::int64_t>{4, 4}})
    {
        FixtureDescription description;
        description.objects = {{ids[0], 1, 1.0f}, {ids[1], 2, 2.0f}};
        EXPECT_EQ(Load(BuildFixtureFile(description)), kSerializedFileInvalid);
    }
}

TEST_F(SerializedFileFormatTest, AnEmptyMetadataBlockIsRefused)
{
    FixtureDescription description;
    description.version = 9;
    std::vector<std::uint8_t> bytes = BuildFixtureFile(description);
    SetBigEndian32(bytes, 0, 0);
    EXPECT_EQ(Load(bytes), kSerializedFileInvalid);
}

TEST_F(SerializedFileFormatTest, AFileInsideAContainerReadsRelativeToItsStart)
{
    for (std::uint32_t version : {6u, 17u})
    {
        SCOPED_TRACE(version);
        FixtureDescription description;
        description.version = version;
        const std::vector<std::uint8_t> file = BuildFixtureFile(description);
        std::vector<std::uint8_t> container(13, 0xAB);
        container.insert(container.end(), file.begin(), file.end());
        container.insert(container.end(), 7, 0xCD);
        const auto end = static_cast<std::int64_t>(13 + file.size());

        ASSERT_EQ(Load(container, 0, 13, end), kSerializedFileLoaded);
        auto* object = Make<SerializedFileTestObject>();
        File().ReadObject(7, 1, true, nullptr, nullptr, *object);
        EXPECT_EQ(object->m_Value, 1234);
        EXPECT_FLOAT_EQ(object->m_Scale, 2.5f);

        EXPECT_EQ(Load(container, 0, 13, end - 1), kSerializedFileInvalid);
        EXPECT_NE(Load(container, 0, 12, end), kSerializedFileLoaded);
    }
}
