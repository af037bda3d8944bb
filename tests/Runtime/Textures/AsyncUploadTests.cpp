#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/AsyncTextureUploadRequest.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Objects/AsyncReadManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"
#include "Runtime/Storage/SerializedFile/SerializedFileFormat.h"
#include "Runtime/Textures/AsyncUploadCommand.h"
#include "Runtime/Textures/AsyncUploadManager.h"
#include "Runtime/Textures/AsyncUploadRingBuffer.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
class AsyncUploadTest : public TextureClassTest
{
protected:
    void SetUp() override
    {
        TextureClassTest::SetUp();
        m_CreatedRegistry = FileSystemInstance() == nullptr;
        FileSystemRegistry::Create();
        char pattern[] = "/tmp/velta-streamed-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }

    void TearDown() override
    {
        DestroyAsyncUploadManager();
        AsyncReadManager::Destroy();
        for (const std::string& file : m_Files)
            std::remove(file.c_str());
        rmdir(m_Folder.c_str());
        if (m_CreatedRegistry)
            FileSystemRegistry::Destroy();
        TextureClassTest::TearDown();
    }

    // A resource file of `prefix` filler bytes followed by the texels.
    std::string ResourceFile(std::size_t prefix, const std::vector<std::uint8_t>& texels)
    {
        const std::string path = m_Folder + "/texture" + std::to_string(m_Files.size()) + ".resS";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::vector<std::uint8_t> filler(prefix, 0xAB);
        if (!filler.empty())
            std::fwrite(filler.data(), 1, filler.size(), file);
        std::fwrite(texels.data(), 1, texels.size(), file);
        std::fclose(file);
        m_Files.push_back(path);
        return path;
    }

    // A non-readable 2D texture whose texels lie in the file at the offset, loaded as the
    // loading thread and activation do it.
    Texture2D* Streamed(int width, int height, const std::string& path, std::uint32_t offset,
                        std::uint32_t size)
    {
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitStorage(width, height, kTexFormatRGBA32, 0, 1, -1));
        texture->SetIsReadable(false);
        texture->GetStreamData().path = path.c_str();
        texture->GetStreamData().offset = offset;
        texture->GetStreamData().size = size;
        texture->PrepareOnLoadThread();
        return texture;
    }

    std::string m_Folder;
    std::vector<std::string> m_Files;
    bool m_CreatedRegistry = false;
};

std::vector<std::uint8_t> Ramp(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = std::uint8_t(i * 31 + 7);
    return bytes;
}
} // namespace

TEST(AsyncUploadRingBufferTest, WritersAndReadersWrapAtTheEndMark)
{
    AsyncUploadRingBuffer* ring = AsyncUploadRingBuffer::Create(16);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->Capacity(), 16u);
    ring->SetPositions(8, 12);
    EXPECT_NE(ring->Allocate(6), nullptr);
    EXPECT_TRUE(ring->IsWrapped());
    EXPECT_EQ(ring->EndMark(), 12u);
    EXPECT_EQ(ring->WritePosition(), 6u);
    // Only the space before the reader is left: one byte short of it.
    EXPECT_EQ(ring->Allocate(2), nullptr);
    ring->Release(4);
    EXPECT_EQ(ring->ReadPosition(), 12u);
    ring->Release(6);
    EXPECT_EQ(ring->ReadPosition(), 6u);
    EXPECT_FALSE(ring->IsWrapped());
    AsyncUploadRingBuffer::Destroy(ring);
}

TEST_F(AsyncUploadTest, StreamedTexelsReachTheDeviceOnActivation)
{
    const std::vector<std::uint8_t> texels = Ramp(8 * 4 * 4);
    const std::string path = ResourceFile(100, texels);
    Texture2D* texture = Streamed(8, 4, path, 100, std::uint32_t(texels.size()));
    ASSERT_NE(texture->AsyncUploadHandle().first, nullptr);
    texture->ActivateAfterLoad(kAwakeLoadedFromFile);
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].id, texture->GetTexID());
    EXPECT_EQ(m_Device.uploads[0].width, 8);
    EXPECT_EQ(std::vector<std::uint8_t>(m_Device.uploads[0].bytes.begin(),
                                        m_Device.uploads[0].bytes.begin() + texels.size()),
              texels);
    EXPECT_TRUE(AsyncUploadManager::IsCommandComplete(texture->AsyncUploadHandle().first,
                                                      texture->AsyncUploadHandle().second));
    EXPECT_EQ(Texture::FindTextureById(texture->GetTexID()), texture);
    // The CPU image of a streamed texture is given up whatever its readability.
    EXPECT_EQ(texture->GetImageData(), nullptr);
}

TEST_F(AsyncUploadTest, MissingOrShortResourceFilesFailTheUploadAndLeaveTheTexture)
{
    const std::vector<std::uint8_t> texels = Ramp(16);
    const std::string shortFile = ResourceFile(0, texels);
    for (const std::string& path : {m_Folder + "/missing.resS", shortFile})
    {
        m_Device.uploads.clear();
        Texture2D* texture = Streamed(4, 4, path, 0, 64);
        ScopedLogCapture capture;
        texture->ActivateAfterLoad(kAwakeLoadedFromFile);
        EXPECT_TRUE(m_Device.uploads.empty()) << path;
        EXPECT_TRUE(AsyncUploadManager::IsCommandComplete(texture->AsyncUploadHandle().first,
                                                          texture->AsyncUploadHandle().second));
    }
}

TEST_F(AsyncUploadTest, StreamedTexturesActivatedWithoutACommandReportIt)
{
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(4, 4, kTexFormatRGBA32, 0, 1, -1));
    texture->GetStreamData().path = "elsewhere.resS";
    ScopedLogCapture capture;
    texture->ActivateAfterLoad(kAwakeLoadedFromFile);
    EXPECT_TRUE(capture.Contains(
        "No texture data available. Please mark the texture readable or don't instantiate it."));
    EXPECT_TRUE(m_Device.uploads.empty());
}

TEST_F(AsyncUploadTest, TheRingBufferGrowsForALargeCommandOnceNothingIsInFlight)
{
    const std::vector<std::uint8_t> texels(1024 * 1536 * 4, 9);
    const std::string path = ResourceFile(0, texels);
    Texture2D* texture = Streamed(1024, 1536, path, 0, std::uint32_t(texels.size()));
    AsyncUploadManager& manager = GetAsyncUploadManager();
    AsyncTextureUploadRequest request;
    request.timeSliceMs = 2;
    request.bufferSizeMB = 4;
    m_Device.ScheduleAsyncTextureUpload(request);
    EXPECT_EQ(manager.RingSize(), 4 * 1048576);
    EXPECT_EQ(manager.IssuedCount(), 0);
    m_Device.ScheduleAsyncTextureUpload(request);
    ASSERT_NE(manager.Ring(), nullptr);
    EXPECT_EQ(manager.Ring()->Capacity(), 8u * 1048576u);
    EXPECT_EQ(manager.IssuedCount(), 1);
    texture->ActivateAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(m_Device.uploads.size(), 1u);
    // Idle again: the next step frees the ring buffer and restarts the counters.
    m_Device.ScheduleAsyncTextureUpload(request);
    EXPECT_EQ(manager.Ring(), nullptr);
    EXPECT_EQ(manager.SubmittedCount(), 0);
}

TEST_F(AsyncUploadTest, AZeroTimeSliceUploadsNothingButStillReads)
{
    const std::vector<std::uint8_t> texels = Ramp(64);
    Texture2D* texture = Streamed(4, 4, ResourceFile(0, texels), 0, 64);
    AsyncTextureUploadRequest request;
    request.timeSliceMs = 0;
    for (int step = 0; step < 3; ++step)
        m_Device.ScheduleAsyncTextureUpload(request);
    EXPECT_TRUE(m_Device.uploads.empty());
    EXPECT_EQ(GetAsyncUploadManager().IssuedCount(), 1);
    texture->ActivateAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(m_Device.uploads.size(), 1u);
}

TEST_F(AsyncUploadTest, ThePlayerLoopUploadsStreamedTexelsFrameByFrame)
{
    const std::vector<std::uint8_t> texels = Ramp(16 * 16 * 4);
    Texture2D* texture = Streamed(16, 16, ResourceFile(12, texels), 12, std::uint32_t(texels.size()));
    PlayerLoopFunction saved[kPlayerLoopSlotCount];
    std::copy(std::begin(PlayerLoopSlotTable), std::end(PlayerLoopSlotTable), saved);
    InstallDefaultPlayerLoopCallbacks();
    // The read lands on the file system's thread: frames go on until the upload is in.
    for (int frame = 0; frame < 100 && m_Device.uploads.empty(); ++frame)
    {
        InvokePlayerLoopSlot(1);
        GetAsyncUploadManager().WaitForOldestRead();
    }
    std::copy(std::begin(saved), std::end(saved), PlayerLoopSlotTable);
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].id, texture->GetTexID());
    EXPECT_TRUE(std::equal(texels.begin(), texels.end(), m_Device.uploads[0].bytes.begin()));
    EXPECT_TRUE(AsyncUploadManager::IsCommandComplete(texture->AsyncUploadHandle().first,
                                                      texture->AsyncUploadHandle().second));
}

TEST_F(AsyncUploadTest, VolumesOnDevicesWithoutThemCompleteSilently)
{
    GetGraphicsCaps().has3DTextures = false;
    const std::vector<std::uint8_t> texels = Ramp(4 * 4 * 4 * 4);
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitStorage(4, 4, 4, kTexFormatRGBA32, false));
    volume->GetStreamData().path = ResourceFile(0, texels).c_str();
    volume->GetStreamData().size = std::uint32_t(texels.size());
    volume->PrepareOnLoadThread();
    ScopedLogCapture capture;
    volume->ActivateAfterLoad(kAwakeLoadedFromFile);
    EXPECT_TRUE(AsyncUploadManager::IsCommandComplete(volume->AsyncUploadHandle().first,
                                                      volume->AsyncUploadHandle().second));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
}

// The sample content's streamed texture: read from the stored file, its texels come from the
// resource file written beside it.
TEST_F(AsyncUploadTest, TheSampleStreamedTextureUploadsFromItsResourceFile)
{
    const std::string data = std::string(VELTA_TEST_DATA_DIR) + "/../../data/";
    std::ifstream stored(data + "textures.assets", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    auto* file = new SerializedFile(kMemSerialization);
    ASSERT_EQ(file->InitializeRead(std::make_unique<MemoryCacheReader>(bytes), ResourceImageGroup(), 0),
              kSerializedFileLoaded);
    Texture2D* texture = Make<Texture2D>();
    file->ReadObject(7, 0, false, nullptr, nullptr, *texture);
    file->Release();
    ASSERT_EQ(std::string(texture->GetStreamData().path.c_str()), "textures.assets.resS");
    // The stored path is relative to the data folder, which the player makes the file system's
    // current directory; the process's working directory is elsewhere.
    const basic_string previous = FileSystemInstance()->SetCurrentDirectory(data.c_str());
    texture->PrepareOnLoadThread();
    texture->ActivateAfterLoad(kAwakeLoadedFromFile);
    FileSystemInstance()->SetCurrentDirectory(previous.c_str());
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].width, 64);
    std::ifstream resource(data + "textures.assets.resS", std::ios::binary);
    const std::vector<std::uint8_t> texels((std::istreambuf_iterator<char>(resource)),
                                           std::istreambuf_iterator<char>());
    ASSERT_EQ(texels.size(), 64u * 64u * 4u);
    EXPECT_TRUE(std::equal(texels.begin(), texels.end(), m_Device.uploads[0].bytes.begin()));
}
