#include "Runtime/Textures/Procedural/SubstanceArchive.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Textures/Procedural/ProceduralClassFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class SubstanceArchiveTest : public ProceduralClassTest
{
protected:
    SubstanceArchive& Make(std::size_t packageSize)
    {
        auto& archive = ProceduralClassTest::Make<SubstanceArchive>();
        dynamic_array<std::uint8_t>& bytes = archive.GetData().GetPackageBytes();
        for (std::size_t i = 0; i < packageSize; ++i)
            bytes.PushBack(std::uint8_t(i + 1));
        return archive;
    }
};

// The package bytes after the name: count, bytes and one padding to four.
dynamic_array<std::uint8_t> PackageBytesOf(SubstanceArchive& archive)
{
    dynamic_array<std::uint8_t> all = WriteObjectBytes(archive);
    dynamic_array<std::uint8_t> tail(kMemTest);
    for (std::size_t i = 4; i < all.size(); ++i) // the empty name's length
        tail.PushBack(all[i]);
    return tail;
}
} // namespace

TEST_F(SubstanceArchiveTest, PackageBytesArePaddedOnceToFour)
{
    const dynamic_array<std::uint8_t> empty = PackageBytesOf(Make(0));
    ASSERT_EQ(empty.size(), 4u) << "count 0 and no padding";
    EXPECT_EQ(empty[0], 0u);

    SubstanceArchive& five = Make(5);
    const dynamic_array<std::uint8_t> stored = PackageBytesOf(five);
    ASSERT_EQ(stored.size(), 12u);
    std::int32_t count = 0;
    std::memcpy(&count, stored.data(), 4);
    EXPECT_EQ(count, 5);
    const std::uint8_t expected[] = {1, 2, 3, 4, 5, 0, 0, 0};
    EXPECT_EQ(std::memcmp(stored.data() + 4, expected, 8), 0);

    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(five);
    SubstanceArchive& copy = Make(0);
    EXPECT_EQ(ReadObjectBytes(copy, bytes), bytes.size());
    ASSERT_EQ(copy.GetData().GetPackageBytes().size(), 5u);
    EXPECT_EQ(copy.GetData().GetPackageBytes()[4], 5u);
}

TEST_F(SubstanceArchiveTest, TypeTreeAlignsTheFieldAndItsArray)
{
    SubstanceArchive& archive = Make(3);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    BuildTypeTreeUnderRoot(archive, build);
    const TypeTreeIterator field = tree.Root().FindChildByPath("m_PackageData");
    ASSERT_FALSE(field.IsNull());
    EXPECT_STREQ(field.Type(), "vector");
    EXPECT_TRUE(field.Node().AlignsAfter());
    const TypeTreeIterator array = field.FirstChild();
    EXPECT_STREQ(array.Name(), "Array");
    EXPECT_TRUE(array.Node().AlignsAfter());
    EXPECT_STREQ(array.FirstChild().Next().Type(), "UInt8");

    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(archive);
    SubstanceArchive& copy = Make(0);
    SafeReadObjectBytes(copy, tree, bytes);
    ASSERT_EQ(copy.GetData().GetPackageBytes().size(), 3u);
    EXPECT_EQ(copy.GetData().GetPackageBytes()[2], 3u);
}

TEST_F(SubstanceArchiveTest, LinkedDataIsStoredOncePerPrototype)
{
    SubstanceArchiveData& data = Make(0).GetData();
    const char block[] = "linked";
    EXPECT_TRUE(data.StoreLinkedData("Brick", block, sizeof(block)));
    const void* kept = data.FindLinkedData("Brick", nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, static_cast<const void*>(block)) << "a copy";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(kept) % 32, 0u);
    EXPECT_STREQ(static_cast<const char*>(kept), "linked");
    ScopedLogCapture log;
    EXPECT_FALSE(data.StoreLinkedData("Brick", block, sizeof(block)));
    EXPECT_TRUE(log.Contains("Trying to save linked substance data to a package that already has it"));
    EXPECT_EQ(data.FindLinkedData("Stone", nullptr), nullptr);
}
