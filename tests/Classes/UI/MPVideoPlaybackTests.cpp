#include "Classes/UI/MPVideoPlayback.h"
#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/ModuleClassRegistration.h"
#include "Runtime/Player/PlatformEntryPoints.h"
#include "tests/Support/WebmSample.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
constexpr int kViewWidth = 64, kViewHeight = 36;

class FullScreenMovieTest : public ::testing::Test
{
protected:
    // The engine pauses only with its build settings loaded.
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterModuleClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
        ResolveManagerTypeRecords();
        GetTypeRegistry()->InitializeAllClasses();
        GetMessageHandlerRegistry().BuildHandledBits();
        SetManagerInSlot(kBuildSettingsSlot, static_cast<GameManager*>(ProduceObject(
                                                 *FindTypeByName("BuildSettings"), 0, kMemBaseObject, kCreateObjectDefault)));
        ResetPlatformEntryState();
        SetPlayerState(kPlayerRunning);
        m_Path = (std::filesystem::temp_directory_path() /
                  ("velta-fullscreen-" + std::to_string(::getpid()) + ".webm"))
                     .string();
        const WebmSample::Bytes movie = WebmSample::Movie(WebmSample::EncodeFrames(3));
        std::ofstream(m_Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
    }
    void TearDown() override
    {
        std::filesystem::remove(m_Path);
        m_Context.reset();
        GlContext::ClearCurrent();
        SetPlayerState(kPlayerRunning);
        ResetPlatformEntryState();
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInSlot(slot, nullptr);
        std::vector<Object*> objects;
        CollectObjectsOfTypeRecord(Object::s_TypeRecord, objects, false);
        for (Object* object : objects)
            DeleteObjectAndFree(object);
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }
    void MakeWindow()
    {
        GlDisplay* display = GlDisplay::Open(GlPlatform::kSurfaceless);
        ASSERT_NE(display, nullptr);
        m_Context = GlContext::Create(*display, 3, nullptr);
        m_Drawable = GlDrawable::Create(*display, nullptr, kViewWidth, kViewHeight);
        ASSERT_TRUE(m_Context && m_Drawable && m_Context->SetDrawable(m_Drawable.get()) &&
                    m_Context->MakeCurrent());
    }
    static std::array<unsigned char, 4> Pixel(int x, int y)
    {
        std::array<unsigned char, 4> pixel{};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    ScopedLogCapture m_Quiet;
    std::string m_Path;
    std::unique_ptr<GlDrawable> m_Drawable;
    std::shared_ptr<GlContext> m_Context;
};
} // namespace

TEST_F(FullScreenMovieTest, AMoviePausesTheEngineFillsTheWindowAndResumesAtItsEnd)
{
    MakeWindow();
    MPVideoPlayback movie(m_Path, {1, 0, 0, 1}, MPVideoPlayback::kScalingAspectFit, false);
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_EQ(MPVideoPlayback::Current(), &movie);
    EXPECT_FALSE(movie.IsPlaying()) << "the movie starts on the next turn of the run loop";

    movie.Update(0.0, kViewWidth, kViewHeight);
    ASSERT_TRUE(movie.IsPlaying());
    // A square movie fits a 64 x 36 view as a centred 36 x 36 square on the background.
    EXPECT_EQ(movie.Scaling(), MPVideoPlayback::kScalingAspectFit);
    const auto border = Pixel(3, 18), centre = Pixel(32, 18);
    EXPECT_EQ(border[0], 255);
    EXPECT_EQ(border[1], 0);
    EXPECT_NEAR(centre[0], 28, 6);
    EXPECT_NEAR(centre[1], 28, 6);

    movie.Update(0.3, kViewWidth, kViewHeight);
    EXPECT_TRUE(movie.IsFinished());
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_EQ(MPVideoPlayback::Current(), nullptr);
}

TEST_F(FullScreenMovieTest, OnlyATouchThatEndsCancelsAMovieThatAsksForIt)
{
    MPVideoPlayback ignoring(m_Path, {}, MPVideoPlayback::kScalingAspectFit, false);
    ignoring.Update(0.0, kViewWidth, kViewHeight);
    ignoring.OnTouch(3);
    EXPECT_FALSE(ignoring.IsFinished());

    MPVideoPlayback movie(m_Path, {}, MPVideoPlayback::kScalingAspectFit, true);
    EXPECT_TRUE(ignoring.IsFinished()) << "a new movie replaces the current one";
    EXPECT_TRUE(IsPlayerPaused());
    movie.Update(0.0, kViewWidth, kViewHeight);
    for (int phase : {0, 1, 2, 4})
        movie.OnTouch(phase);
    EXPECT_FALSE(movie.IsFinished());
    movie.OnTouch(3);
    EXPECT_TRUE(movie.IsFinished());
    EXPECT_FALSE(IsPlayerPaused());
    movie.Finish();
    EXPECT_FALSE(IsPlayerPaused());
}

TEST_F(FullScreenMovieTest, AMovieThatCannotPlayEndsAndLeavesARunningEngineRunning)
{
    {
        MPVideoPlayback broken(m_Path + ".missing", {}, MPVideoPlayback::kScalingAspectFit, false);
        broken.Update(0.0, kViewWidth, kViewHeight);
        EXPECT_TRUE(broken.IsFinished());
        EXPECT_FALSE(IsPlayerPaused());
    }
    MPVideoPlayback movie(m_Path, {}, MPVideoPlayback::kScalingAspectFit, false);
    SetPlayerState(kPlayerRunning);
    movie.Finish();
    EXPECT_FALSE(IsPlayerPaused());
}

TEST(CheckScalingModeAspectFill, OnlyAgreeingAspectsFill)
{
    EXPECT_TRUE(CheckScalingModeAspectFill(640, 360, 1280, 720));
    EXPECT_TRUE(CheckScalingModeAspectFill(32, 32, 36, 36));
    EXPECT_FALSE(CheckScalingModeAspectFill(640, 480, 1280, 720));
    EXPECT_FALSE(CheckScalingModeAspectFill(32, 32, 64, 36));
}
