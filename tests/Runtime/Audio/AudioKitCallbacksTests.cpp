#include "Runtime/Audio/AudioKitCallbacks.h"

#include "Platform/SoundKit/SoundKitResult.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace Velta::SoundKit;

TEST(AudioKitMemory, EachKitMemoryTypeHasItsLabel)
{
    const struct
    {
        unsigned int type;
        MemLabelIdentifier label;
    } cases[] = {{0, kMemFMOD},
                 {kMemoryStreamFile, kMemFMODStream},
                 {kMemoryStreamDecode, kMemFMODStream},
                 {3, kMemFMOD},
                 {kMemorySampleData, kMemFMODSample},
                 {5, kMemFMOD},
                 {6, kMemFMOD},
                 {7, kMemFMOD},
                 {kMemoryDSPBuffer, kMemFMODExtraDSP},
                 {9, kMemFMOD},
                 {0x10004, kMemFMODSample},
                 {0xFFFFFFFFu, kMemFMOD}};
    for (const auto& c : cases)
        EXPECT_EQ(KitMemoryLabel(c.type), c.label) << c.type;
}

TEST(AudioKitMemory, BlocksAreAlignedAndKeepTheirBytesWhenGrown)
{
    for (MemoryType type : {kMemoryNormal, kMemoryStreamDecode, kMemorySampleData, kMemoryDSPBuffer})
    {
        SCOPED_TRACE(type);
        auto* block = static_cast<std::uint8_t*>(KitAllocateCallback(24, type, "test"));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        for (int i = 0; i < 24; ++i)
            block[i] = std::uint8_t(i);
        auto* grown = static_cast<std::uint8_t*>(KitReallocateCallback(block, 4096, type, "test"));
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(grown) % 16, 0u);
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(grown[i], std::uint8_t(i));
        KitFreeCallback(grown, type, "test");
    }
}

using AudioKitFile = FileSystemTest;

TEST_F(AudioKitFile, ReadsSeeksAndReportsTheEndOfTheFile)
{
    WriteFile("tone.bin", "abcdef");
    unsigned int size = 0;
    void* handle = nullptr;
    ASSERT_EQ(KitFileOpenCallback(PathOf("tone.bin").c_str(), 0, &size, &handle, nullptr), kOk);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(size, 6u);

    char buffer[8] = {};
    unsigned int read = 0;
    EXPECT_EQ(KitFileReadCallback(handle, buffer, 4, &read, nullptr), kOk);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(KitFileReadCallback(handle, buffer, 4, &read, nullptr), kErrFileEOF);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(KitFileSeekCallback(handle, 1, nullptr), kOk);
    EXPECT_EQ(KitFileReadCallback(handle, buffer, 2, &read, nullptr), kOk);
    EXPECT_EQ(std::string(buffer, 2), "bc");
    EXPECT_EQ(KitFileCloseCallback(handle, nullptr), kOk);
}

TEST_F(AudioKitFile, MissingFilesAndMissingHandlesAnswerTheKitsCodes)
{
    unsigned int size = 7;
    void* handle = nullptr;
    EXPECT_EQ(KitFileOpenCallback(PathOf("absent.bin").c_str(), 0, &size, &handle, nullptr),
              kErrFileNotFound);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(size, 7u);

    char buffer[4];
    unsigned int read = 0;
    EXPECT_EQ(KitFileReadCallback(nullptr, buffer, 4, &read, nullptr), kErrInternal);
    EXPECT_EQ(KitFileSeekCallback(nullptr, 0, nullptr), kErrInternal);
    EXPECT_EQ(KitFileCloseCallback(nullptr, nullptr), kErrFileBad);
}
