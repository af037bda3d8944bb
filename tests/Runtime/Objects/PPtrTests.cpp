#include "ObjectTestFixture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/Storage/PersistentManager.h"

#include <cstring>

namespace
{
class PPtrTest : public ObjectModelTest
{
protected:
    void TearDown() override
    {
        GetPersistentManager().SetActiveFileIndex(-1);
        GetPersistentManager().SetWrittenFileIndex(-1);
        ObjectModelTest::TearDown();
    }

    static dynamic_array<std::uint8_t> Write(PPtr<TestAsset>& reference, TransferFlags flags)
    {
        dynamic_array<std::uint8_t> bytes(kMemTest);
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer transfer(flags);
        transfer.GetCachedWriter().InitWrite(writer);
        transfer.Transfer(reference, "m_Asset");
        EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
        return bytes;
    }

    template <class ReadTransfer = StreamReadTransfer>
    static PPtr<TestAsset> Read(dynamic_array<std::uint8_t>& bytes, TransferFlags flags)
    {
        PPtr<TestAsset> reference(999);
        MemoryCacheReader reader(bytes);
        ReadTransfer transfer(flags, kMemBaseObject);
        transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
        transfer.Transfer(reference, "m_Asset");
        EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size());
        return reference;
    }
};

TEST_F(PPtrTest, DereferencesOnlyObjectsOfItsClass)
{
    TestAsset* asset = MakeObject();
    PPtr<TestAsset> reference(asset);
    EXPECT_EQ(reference.Get(), asset);
    EXPECT_EQ(PPtr<TestSpecialAsset>(asset->GetInstanceID()).Get(), nullptr);
    EXPECT_EQ(PPtr<TestAsset>().Get(), nullptr);
    EXPECT_STREQ(PPtr<TestAsset>::TypeName(), "PPtr<TestAsset>");
    DeleteObjectAndFree(asset);
    EXPECT_EQ(reference.Get(), nullptr);
}

// Type-tree readers keep the text of a node's type while its fields are read.
TEST_F(PPtrTest, TheTypeNameStaysValidWhenAskedAgain)
{
    const char* first = PPtr<TestSpecialAsset>::TypeName();
    const char* second = PPtr<TestSpecialAsset>::TypeName();
    EXPECT_STREQ(first, "PPtr<TestSpecialAsset>");
    EXPECT_EQ(first, second);
}

TEST_F(PPtrTest, InMemoryCopiesStoreTheRawInstanceId)
{
    TestAsset* asset = MakeObject();
    PPtr<TestAsset> reference(asset);
    dynamic_array<std::uint8_t> bytes = Write(reference, 0);
    ASSERT_EQ(bytes.size(), 12u) << "int32 then int64, no padding";
    std::int32_t fileId;
    std::int64_t pathId;
    std::memcpy(&fileId, bytes.data(), 4);
    std::memcpy(&pathId, bytes.data() + 4, 8);
    EXPECT_EQ(fileId, asset->GetInstanceID());
    EXPECT_EQ(pathId, 0);
    EXPECT_EQ(Read(bytes, 0).Get(), asset);
    DeleteObjectAndFree(asset);
}

TEST_F(PPtrTest, SerializedFilesStoreTheFileLocation)
{
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t level = manager.InsertFileIndex("pptr-level");
    manager.AddExternalReference(level, "pptr-shared");
    const std::int32_t sharedId = manager.InstanceIdOfFileObject("pptr-shared", 42);
    manager.SetActiveFileIndex(level);
    manager.SetWrittenFileIndex(level);

    PPtr<TestAsset> reference(sharedId);
    dynamic_array<std::uint8_t> bytes = Write(reference, kTransferSerializedFileReferences);
    std::int32_t fileId;
    std::int64_t pathId;
    std::memcpy(&fileId, bytes.data(), 4);
    std::memcpy(&pathId, bytes.data() + 4, 8);
    EXPECT_EQ(fileId, 1);
    EXPECT_EQ(pathId, 42);
    EXPECT_EQ(Read(bytes, kTransferSerializedFileReferences).GetInstanceID(), sharedId);
}

TEST_F(PPtrTest, NullReferenceReadsAsNullInEveryMode)
{
    dynamic_array<std::uint8_t> zeros(kMemTest);
    zeros.ResizeFill(12, 0);
    GetPersistentManager().SetActiveFileIndex(GetPersistentManager().InsertFileIndex("pptr-null"));
    const TransferFlags modes[] = {0, kTransferSerializedFileReferences,
                                   kTransferSerializedFileReferences | kTransferLoadingThread};
    for (TransferFlags flags : modes)
    {
        EXPECT_TRUE(Read(zeros, flags).IsNull()) << flags;
        EXPECT_TRUE(Read<StreamReadSwapTransfer>(zeros, flags).IsNull()) << flags;
    }
}

TEST_F(PPtrTest, SwappedStreamsSwapEachField)
{
    dynamic_array<std::uint8_t> bytes(kMemTest);
    const std::uint8_t bigEndian[] = {0, 0, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0};
    for (std::uint8_t byte : bigEndian)
        bytes.PushBack(byte);
    EXPECT_EQ(Read<StreamReadSwapTransfer>(bytes, 0).GetInstanceID(), 0x0102);
}

class OffsetRemapper : public GenerateIDFunctor
{
public:
    std::int32_t GenerateInstanceID(std::int32_t instanceId, std::uint32_t metaFlags) override
    {
        lastMetaFlags = metaFlags;
        return instanceId + 1000;
    }
    std::uint32_t lastMetaFlags = 0;
};

TEST_F(PPtrTest, RemapHandsTheIdToTheFunctorAndStoresTheAnswerOnlyWhenAsked)
{
    OffsetRemapper remapper;
    for (bool writeBack : {false, true})
    {
        PPtr<TestAsset> reference(-20);
        ReferenceRemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&remapper);
        transfer.Transfer(reference, "m_Asset", kMetaStrongReference);
        EXPECT_EQ(reference.GetInstanceID(), writeBack ? 980 : -20);
        EXPECT_EQ(remapper.lastMetaFlags, static_cast<std::uint32_t>(kMetaStrongReference));
    }
}
} // namespace

#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

namespace
{
TEST_F(PPtrTest, TypeTreeDescribesBothFieldsAndSafeReadFindsThem)
{
    TestAsset* asset = MakeObject();
    PPtr<TestAsset> reference(asset);
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.BeginNode("Base", "Holder", nullptr, 0);
        build.Transfer(reference, "m_Asset");
        build.EndNode();
    }
    const TypeTreeIterator node = tree.Root().FindChildByPath("m_Asset");
    ASSERT_FALSE(node.IsNull());
    EXPECT_STREQ(node.Type(), "PPtr<TestAsset>");
    const TypeTreeIterator fileId = node.FindChildByPath("m_FileID");
    const TypeTreeIterator pathId = node.FindChildByPath("m_PathID");
    ASSERT_FALSE(fileId.IsNull());
    ASSERT_FALSE(pathId.IsNull());
    EXPECT_STREQ(fileId.Type(), "int");
    EXPECT_EQ(fileId.Node().m_ByteSize, 4);
    EXPECT_STREQ(pathId.Type(), "SInt64");
    EXPECT_EQ(pathId.Node().m_ByteSize, 8);

    dynamic_array<std::uint8_t> bytes = Write(reference, 0);
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer read;
    read.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemBaseObject)
        .InitRead(reader, 0, bytes.size());
    PPtr<TestAsset> back;
    ASSERT_NE(read.BeginNode("Base", "Holder", nullptr, 0), 0);
    read.Transfer(back, "m_Asset");
    read.EndNode();
    read.GetCachedReader().EndRead();
    EXPECT_EQ(back.Get(), asset);
    DeleteObjectAndFree(asset);
}
} // namespace
