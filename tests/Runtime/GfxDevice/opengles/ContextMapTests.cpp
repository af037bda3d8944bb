#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/GlCallCounter.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

namespace
{
class ContextMapTest : public GlesContextTest
{
protected:
    void TearDown() override
    {
        m_Map.reset();
        m_Second.reset();
        GlesContextTest::TearDown();
    }

    // A second context in the first one's share group, with its own pbuffer.
    void MakeSecondContext()
    {
        m_Second = GlContext::Create(m_Context->Display(), 3, m_Context.get());
        ASSERT_NE(m_Second, nullptr);
        m_SecondDrawable = GlDrawable::Create(m_Context->Display(), nullptr, kWidth, kHeight);
        ASSERT_TRUE(m_Second->SetDrawable(m_SecondDrawable.get()));
    }

    FramebufferAttachmentsGLES TextureTarget(GLuint texture)
    {
        FramebufferAttachmentsGLES key;
        key.colorCount = 1;
        key.color[0].texture = texture;
        return key;
    }

    std::unique_ptr<ContextMapGLES> m_Map = std::make_unique<ContextMapGLES>(m_Layer);
    std::shared_ptr<GlContext> m_Second;
    std::unique_ptr<GlDrawable> m_SecondDrawable;
};
} // namespace

TEST_F(ContextMapTest, FirstMainContextRecordIsTheMainOne)
{
    ContextRecordGLES* record = m_Map->MakeCurrent(ContextMapGLES::kMainContext);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->handle, ContextMapGLES::kMainContext);
    EXPECT_EQ(m_Map->Main(), record);
    EXPECT_EQ(m_Layer.ContextHandle(), m_Context->Handle());
    EXPECT_NE(record->vertexArray.name, 0u);
    EXPECT_EQ(m_Map->MakeCurrent(ContextMapGLES::kMainContext), record);
    EXPECT_EQ(m_Map->Size(), 1u);
}

TEST_F(ContextMapTest, SwitchingToTheCurrentContextResetsTheStateAgain)
{
    ContextRecordGLES* record = m_Map->MakeCurrent(m_Context->Handle());
    m_Layer.Enable(kGlesCapBlend);
    CountGlCalls<&GLEntryPoints::glUseProgram>(m_Layer.gl);
    EXPECT_EQ(m_Map->MakeCurrent(m_Context->Handle()), record);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glUseProgram>(), 1);
    EXPECT_FALSE(m_Layer.IsEnabled(kGlesCapBlend));
    EXPECT_EQ(m_Map->MakeCurrent(kNoGlesContext), record);
}

TEST_F(ContextMapTest, ObjectsDestroyedInOneContextAreCleanedUpInTheOthersLater)
{
    MakeSecondContext();
    ContextRecordGLES* main = m_Map->MakeCurrent(ContextMapGLES::kMainContext);
    GLuint texture = 0;
    m_Layer.gl.glGenTextures(1, &texture);
    m_Layer.BindTexture(texture, GL_TEXTURE_2D);
    m_Layer.gl.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kWidth, kHeight);
    main->framebuffers.GetOrCreate(TextureTarget(texture));

    ASSERT_TRUE(m_Second->MakeCurrent());
    ContextRecordGLES* second = m_Map->MakeCurrent(m_Second->Handle());
    ASSERT_NE(second, main);
    const GLObjectHandle there = second->framebuffers.GetOrCreate(TextureTarget(texture));
    EXPECT_EQ(there.context, m_Second->Handle());
    m_Map->OnTextureDestroyed(texture);
    m_Layer.gl.glDeleteTextures(1, &texture);
    EXPECT_EQ(second->framebuffers.Size(), 0u);
    EXPECT_EQ(main->framebuffers.Size(), 1u);
    EXPECT_TRUE(main->framebuffers.HasQueuedCleanup());
    EXPECT_FALSE(second->framebuffers.HasQueuedCleanup());

    ASSERT_TRUE(m_Context->MakeCurrent());
    EXPECT_EQ(m_Map->MakeCurrent(ContextMapGLES::kMainContext), main);
    EXPECT_EQ(main->framebuffers.Size(), 0u);
    EXPECT_TRUE(GLES_CHECK("Contexts"));
}

TEST_F(ContextMapTest, ForgettingKeepsTheRecordsButNoneIsCurrent)
{
    ContextRecordGLES* main = m_Map->MakeCurrent(ContextMapGLES::kMainContext);
    main->framebuffers.Register(TextureTarget(5), {7, m_Layer.ContextHandle()});
    m_Map->ForgetContextObjects();
    EXPECT_EQ(m_Map->Current(), nullptr);
    EXPECT_EQ(m_Map->Main(), main);
    EXPECT_EQ(main->framebuffers.Size(), 0u);
    EXPECT_EQ(m_Map->MakeCurrent(ContextMapGLES::kMainContext), main);
}
