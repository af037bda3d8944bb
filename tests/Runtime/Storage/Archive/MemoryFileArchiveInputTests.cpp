#include "Runtime/Storage/Archive/MemoryFileArchiveInput.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Archive/ArchiveStorageNode.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/Archive/ArchiveWriter.h"
#include "Runtime/Storage/MemoryFiles/RingBufferMemoryFileData.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

using MemoryFileArchiveInputTest = FileSystemTest;

TEST_F(MemoryFileArchiveInputTest, ArchiveStreamedThroughARingBufferIsRead)
{
    const std::string path = PathOf("streamed.archive");
    {
        ArchiveWriter writer;
        ASSERT_TRUE(writer.Initialize(path.c_str()));
        ASSERT_TRUE(writer.BeginBlock(false, 2, 5, 131072));
        const std::string contents(100000, 'z');
        ASSERT_TRUE(writer.AddData(contents.data(), contents.size()));
        ASSERT_TRUE(writer.AddNode("node", 4, 0, contents.size()));
        ASSERT_TRUE(writer.Finalize(nullptr));
    }
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string archive = bytes.str();

    auto* ring = MemoryFileData::Create<RingBufferMemoryFileData>(kMemFile);
    std::thread producer(
        [&]
        {
            for (std::size_t position = 0; position < archive.size(); position += 4000)
                ring->Write(0, std::min<std::size_t>(4000, archive.size() - position),
                            archive.data() + position);
            ring->FinishWriting();
            ring->SetBlocking(false);
        });

    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    EXPECT_EQ(reader->ReadHeader(std::make_unique<MemoryFileArchiveInput>(ring, false), 0), 0);
    producer.join();
    ASSERT_EQ(reader->GetNodes().size(), 1u);
    EXPECT_STREQ(reader->GetNodes()[0].m_Path.c_str(), "node");
    char tail[4] = {};
    std::uint64_t read = 0;
    EXPECT_TRUE(reader->Read(99996, 4, tail, &read));
    EXPECT_EQ(std::string(tail, read), "zzzz");
    reader->Release();
    ring->Release();
}
