#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "tests/Runtime/GfxDevice/opengles/FakeGlFunctions.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class FakeErrorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeGl::Reset();
        FakeGl::ExportQueries();
        m_Layer.Init(kLevelES30, &FakeGl::Lookup);
    }
    void TearDown() override
    {
        SetCurrentCallLayerGLES(nullptr);
        FakeGl::Reset();
    }

    CallLayerGLES m_Layer;
};
} // namespace

TEST_F(FakeErrorsTest, NoPendingErrorIsSuccess)
{
    ScopedLogCapture capture;
    EXPECT_TRUE(CheckGLErrors("Draw", "file.cpp", 3));
    EXPECT_EQ(capture.CountOfType(kLogTypeAssert), 0u);
}

TEST_F(FakeErrorsTest, EachPendingErrorIsLoggedWithItsText)
{
    FakeGl::pendingErrors = {GL_INVALID_ENUM, GL_OUT_OF_MEMORY, 0x1234};
    ScopedLogCapture capture;
    EXPECT_FALSE(CheckGLErrors("Upload", "file.cpp", 3));
    EXPECT_EQ(capture.CountOfType(kLogTypeAssert), 3u);
    EXPECT_TRUE(capture.Contains("Upload: GL_INVALID_ENUM: enum argument out of range"));
    EXPECT_TRUE(
        capture.Contains("Upload: GL_OUT_OF_MEMORY: Not enough memory left to execute command"));
    EXPECT_TRUE(capture.Contains("Upload: Unknown error"));
    EXPECT_TRUE(FakeGl::pendingErrors.empty());
}

TEST_F(FakeErrorsTest, ReportingStopsAfterTheEleventhError)
{
    FakeGl::pendingErrors.assign(12, GL_INVALID_VALUE);
    ScopedLogCapture capture;
    EXPECT_FALSE(CheckGLErrors(nullptr, "file.cpp", 3));
    EXPECT_EQ(capture.CountOfType(kLogTypeAssert), 11u);
    EXPECT_NE(capture.ConsoleText().find("GLES: error count exceeds 10, stop reporting errors"),
              std::string::npos);
    EXPECT_EQ(FakeGl::pendingErrors.size(), 1u);
}

TEST(GlErrorsWithoutLayer, AreNotChecked)
{
    SetCurrentCallLayerGLES(nullptr);
    EXPECT_TRUE(CheckGLErrors("x", "file.cpp", 1));
}

using MesaErrorsTest = GlesContextTest;

TEST_F(MesaErrorsTest, ReportsTheErrorsOfRealCalls)
{
    ScopedLogCapture capture;
    m_Layer.gl.glBindTexture(0x1234, 1);
    EXPECT_FALSE(GLES_CHECK("Bind"));
    EXPECT_TRUE(capture.Contains("Bind: GL_INVALID_ENUM: enum argument out of range"));
    EXPECT_TRUE(GLES_CHECK("Bind"));
}
