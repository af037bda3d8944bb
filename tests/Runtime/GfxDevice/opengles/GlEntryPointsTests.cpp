#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/GlEntryPointLoader.h"
#include "tests/Runtime/GfxDevice/opengles/FakeGlFunctions.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
void GL_APIENTRY CoreMultisampleStorage(GLenum, GLsizei, GLenum, GLsizei, GLsizei) {}
void GL_APIENTRY ExtMultisampleStorage(GLenum, GLsizei, GLenum, GLsizei, GLsizei) {}

class FakeEntryPointsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeGl::Reset();
        FakeGl::ExportQueries();
    }
    void TearDown() override
    {
        SetLaunchArguments({"player"});
        FakeGl::Reset();
    }

    static void SetLaunchArguments(std::initializer_list<const char*> arguments)
    {
        static std::vector<const char*> kept;
        kept.assign(arguments);
        InitCommandLine(static_cast<int>(kept.size()), kept.data());
    }

    void Load(int level)
    {
        m_Layer.SetLevel(level);
        LoadEntryPoints(m_Layer, level, &FakeGl::Lookup);
    }

    CallLayerGLES m_Layer;
};
} // namespace

TEST_F(FakeEntryPointsTest, MissingNamesLeaveNullEntries)
{
    FakeGl::Export("glClear", FakeGl::Stub());
    Load(kLevelES30);
    EXPECT_NE(m_Layer.gl.glClear, nullptr);
    EXPECT_EQ(m_Layer.gl.glDrawArrays, nullptr);
    EXPECT_EQ(m_Layer.gl.glDispatchCompute, nullptr);
}

TEST_F(FakeEntryPointsTest, ExtMultisampleStorageReplacesTheCoreEntry)
{
    FakeGl::Export("glRenderbufferStorageMultisample",
                   reinterpret_cast<void*>(&CoreMultisampleStorage));
    FakeGl::Export("glRenderbufferStorageMultisampleEXT",
                   reinterpret_cast<void*>(&ExtMultisampleStorage));
    FakeGl::Export("glRenderbufferStorageMultisampleIMG", FakeGl::Stub());
    Load(kLevelES30);
    EXPECT_EQ(m_Layer.gl.glRenderbufferStorageMultisample, &ExtMultisampleStorage);
}

TEST_F(FakeEntryPointsTest, VendorMultisampleStorageFillsOnlyAnEmptyEntry)
{
    FakeGl::Export("glRenderbufferStorageMultisampleAPPLE",
                   reinterpret_cast<void*>(&ExtMultisampleStorage));
    Load(kLevelES20);
    EXPECT_EQ(m_Layer.gl.glRenderbufferStorageMultisample, &ExtMultisampleStorage);
}

TEST_F(FakeEntryPointsTest, DebugEntriesTakeTheSuffixOfTheLevel)
{
    void* khr = reinterpret_cast<void*>(&CoreMultisampleStorage);
    void* core = reinterpret_cast<void*>(&ExtMultisampleStorage);
    FakeGl::Export("glPushDebugGroupKHR", khr);
    FakeGl::Export("glPushDebugGroup", core);

    Load(kLevelES31);
    EXPECT_EQ(reinterpret_cast<void*>(m_Layer.gl.glPushDebugGroup), khr);
    Load(kLevelGL45);
    EXPECT_EQ(reinterpret_cast<void*>(m_Layer.gl.glPushDebugGroup), core);
}

TEST_F(FakeEntryPointsTest, ExtensionVariantsNeedTheirExtension)
{
    FakeGl::Export("glBindVertexArrayOES", FakeGl::Stub());
    FakeGl::Export("glTexStorage2DEXT", FakeGl::Stub());
    Load(kLevelES20);
    EXPECT_EQ(m_Layer.gl.glBindVertexArray, nullptr);

    FakeGl::extensionString = "GL_OES_vertex_array_object GL_EXT_texture_storage";
    Load(kLevelES20);
    EXPECT_NE(m_Layer.gl.glBindVertexArray, nullptr);
    EXPECT_NE(m_Layer.gl.glTexStorage2D, nullptr);
}

TEST_F(FakeEntryPointsTest, NoExtensionsLeavesOnlySymbolFallbacks)
{
    SetLaunchArguments({"player", "-no-extensions"});
    FakeGl::extensionList = {"GL_OES_vertex_array_object"};
    FakeGl::Export("glBindVertexArrayOES", FakeGl::Stub());
    FakeGl::Export("glRenderbufferStorageMultisampleNV", FakeGl::Stub());
    Load(kLevelES30);
    EXPECT_FALSE(m_Layer.HasExtension("GL_OES_vertex_array_object"));
    EXPECT_EQ(m_Layer.gl.glBindVertexArray, nullptr);
    EXPECT_NE(m_Layer.gl.glRenderbufferStorageMultisample, nullptr);
}

TEST_F(FakeEntryPointsTest, Es2ExtensionQueryExaminesTheFirstOccurrenceOnly)
{
    struct Case
    {
        const char* list;
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"GL_OES_texture_3D", "GL_OES_texture_3D", true},
        {"GL_A GL_OES_texture_3D GL_B", "GL_OES_texture_3D", true},
        {"GL_OES_texture_3D_more GL_OES_texture_3D", "GL_OES_texture_3D", false},
        {"GL_OES_texture", "GL_OES_texture_3D", false},
        {"", "GL_OES_texture_3D", false},
    };
    Load(kLevelES20);
    for (const Case& c : cases)
    {
        FakeGl::extensionString = c.list;
        EXPECT_EQ(m_Layer.HasExtension(c.name), c.expected) << '"' << c.list << '"';
    }
}

TEST_F(FakeEntryPointsTest, Es3ExtensionQueryComparesWholeNames)
{
    FakeGl::extensionList = {"GL_EXT_a_longer_name", "GL_EXT_a"};
    Load(kLevelES30);
    EXPECT_TRUE(m_Layer.HasExtension("GL_EXT_a"));
    EXPECT_FALSE(m_Layer.HasExtension("GL_EXT_a_long"));
    EXPECT_EQ(std::string(m_Layer.GetExtensionListString().c_str()),
              " GL_EXT_a_longer_name GL_EXT_a");
}

TEST_F(FakeEntryPointsTest, LevelNamesFollowTheClampedOption)
{
    EXPECT_STREQ(GetLevelName(kLevelNone), " <OpenGL>");
    EXPECT_STREQ(GetLevelName(kLevelES31AEP), " <OpenGL ES 3.1 AEP>");
    EXPECT_STREQ(GetLevelName(kLevelGL45), " <OpenGL 4.5>");
    EXPECT_STREQ(GetLevelName(40), " <OpenGL>");
    SetLaunchArguments({"player", "-force-clamped"});
    EXPECT_STREQ(GetLevelName(kLevelES20), " <OpenGL ES 2.0 (no extensions)>");
    EXPECT_STREQ(GetLevelName(kLevelNone), " <OpenGL>");
}

using MesaEntryPointsTest = GlesContextTest;

TEST_F(MesaEntryPointsTest, LoadsCoreAndDebugEntriesOfAnEs32Context)
{
    EXPECT_EQ(m_Level, kLevelES31AEP);
    EXPECT_NE(m_Layer.gl.glClear, nullptr);
    EXPECT_NE(m_Layer.gl.glDispatchCompute, nullptr);
    EXPECT_NE(m_Layer.gl.glBlitFramebuffer, nullptr);
    EXPECT_NE(m_Layer.gl.glPushDebugGroup, nullptr);
    EXPECT_TRUE(m_Layer.HasExtension("GL_KHR_debug"));
    EXPECT_FALSE(m_Layer.HasExtension("GL_KHR_debu"));
    EXPECT_NE(std::string(m_Layer.GetExtensionListString().c_str()).find(" GL_KHR_debug"),
              std::string::npos);
    ASSERT_NE(m_Layer.GetGLString(2), nullptr);
    EXPECT_EQ(std::string(m_Layer.GetGLString(2)).rfind("OpenGL ES 3.", 0), 0u);
    EXPECT_EQ(m_Layer.GetGLString(4), nullptr);
}

TEST_F(MesaEntryPointsTest, RequestedLevelStaysWhenBelowTheContext)
{
    CallLayerGLES lower;
    EXPECT_EQ(lower.Init(kLevelES30), kLevelES30);
    SetCurrentCallLayerGLES(&m_Layer);
}
