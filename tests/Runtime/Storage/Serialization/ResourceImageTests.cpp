#include "Runtime/Storage/Serialization/ResourceImage.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <cstdint>
#include <cstring>
#include <string>

using ResourceImageTest = FileSystemTest;

TEST_F(ResourceImageTest, LoadsTheWholeFileAligned)
{
    const std::string contents = "pixels of a companion file";
    WriteFile("level0.resS", contents);
    ScopedLogCapture capture;
    ResourceImage image(EnginePath("level0.resS"));
    EXPECT_EQ(capture.Count(), 0u);
    ASSERT_EQ(image.GetSize(), contents.size());
    EXPECT_EQ(std::memcmp(image.GetData(), contents.data(), contents.size()), 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.GetData()) % 16, 0u);
}

TEST_F(ResourceImageTest, UnreadableFileIsReported)
{
    ScopedLogCapture capture;
    ResourceImage image(EnginePath("missing.res"));
    EXPECT_TRUE(capture.Contains("Resource image couldn't be loaded completely"));
    EXPECT_EQ(image.GetSize(), 0u);
}
