#include "tests/Classes/Velta/GlesTestFixture.h"

#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/Player/GlesContextGlue.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <limits>

namespace
{
std::vector<DisplayScreen*> s_Reported;
std::vector<DisplayScreen*> s_Recreated;

void RecordDisplayList(DisplayScreen* const* screens, int count)
{
    s_Reported.assign(screens, screens + count);
}

void RecordRecreated(DisplayScreen* screen)
{
    s_Recreated.push_back(screen);
}

std::shared_ptr<DisplayScreen> MakeScreen(int width, int height)
{
    auto screen = std::make_shared<DisplayScreen>();
    screen->pixelWidth = width;
    screen->pixelHeight = height;
    return screen;
}

class DisplayManagerTest : public GlesSurfaceTest
{
protected:
    void SetUp() override
    {
        GlesSurfaceTest::SetUp();
        s_Reported.clear();
        s_Recreated.clear();
        SetDisplayListReceiver(&RecordDisplayList);
        SetDisplaySurfaceRecreatedReceiver(&RecordRecreated);
    }
};
} // namespace

TEST_F(DisplayManagerTest, OnlyTheMainScreenIsReported)
{
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    DisplayManager& manager = DisplayManager::Instance();
    manager.UpdateDisplayListInVelta();
    EXPECT_EQ(s_Reported, (std::vector<DisplayScreen*>{m_Main.get()}));
    EXPECT_EQ(manager.DisplayCount(), 1);
    EXPECT_EQ(manager.Display(m_Main.get()), main);
    EXPECT_EQ(main->Screen(), m_Main.get());
    EXPECT_EQ(main->ScreenWidth(), 64.0);
}

TEST_F(DisplayManagerTest, ExternalScreenGetsItsSurfaceOnTheFirstSizeQuery)
{
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    main->RecreateSurface(Params(0, -1, -1));
    DisplayManager& manager = DisplayManager::Instance();
    std::shared_ptr<DisplayScreen> external = MakeScreen(40, 30);
    manager.ScreenDidConnect(external);
    EXPECT_EQ(s_Reported, (std::vector<DisplayScreen*>{m_Main.get(), external.get()}));
    DisplayConnection* connection = manager.Display(external.get());
    ASSERT_NE(connection, nullptr);
    EXPECT_FALSE(connection->HasView());
    EXPECT_EQ(connection->Surface(), nullptr);
    EXPECT_EQ(connection->ScreenWidth(), 40.0);

    ShellSetGlesContext(ShellMainDisplayGlesContext());
    int width = 0;
    int height = 0;
    ShellDisplayRenderingSize(external.get(), &width, &height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    ASSERT_NE(connection->SurfaceGLES(), nullptr);
    EXPECT_TRUE(HasSystemSurfaceGLES(connection->SurfaceGLES()));
    EXPECT_EQ(s_Recreated.back(), external.get());
    // Back on the main display's context afterwards.
    EXPECT_EQ(ShellCurrentGlesContext(), ShellMainDisplayGlesContext());
    ShellDisplaySystemSize(external.get(), &width, &height);
    EXPECT_EQ(width, 40);

    // One present walk reaches both displays.
    ClearEngineBuffersGLES(main->SurfaceGLES(), 1.0f, 0.0f, 0.0f, 1.0f);
    ClearEngineBuffersGLES(connection->SurfaceGLES(), 0.0f, 0.0f, 1.0f, 1.0f);
    manager.Present();
    ExpectCornersAre(main->SurfaceGLES(), Rgba{255, 0, 0, 255});
    ExpectCornersAre(connection->SurfaceGLES(), Rgba{0, 0, 255, 255});
}

TEST_F(DisplayManagerTest, DisconnectedScreenLosesItsSurfaceAndLeavesTheList)
{
    StartMainDisplay(apiOpenGLES3, 64, 48);
    DisplayManager& manager = DisplayManager::Instance();
    std::shared_ptr<DisplayScreen> external = MakeScreen(40, 30);
    manager.ScreenDidConnect(external);
    int width = 0;
    int height = 0;
    ShellDisplaySystemSize(external.get(), &width, &height);
    ASSERT_EQ(width, 40);
    manager.ScreenDidDisconnect(external.get());
    EXPECT_EQ(manager.Display(external.get()), nullptr);
    EXPECT_FALSE(manager.DisplayAvailable(external.get()));
    EXPECT_EQ(s_Reported, (std::vector<DisplayScreen*>{m_Main.get()}));
    // A screen that is not connected has no size and gains no connection.
    ShellDisplaySystemSize(external.get(), &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(manager.DisplayCount(), 1);
    manager.ScreenDidDisconnect(external.get());
}

TEST_F(DisplayManagerTest, ScreenThatDisconnectsMidFrameIsSkippedAndEndsSafely)
{
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    main->RecreateSurface(Params(0, -1, -1));
    DisplayManager& manager = DisplayManager::Instance();
    std::shared_ptr<DisplayScreen> first = MakeScreen(40, 30);
    std::shared_ptr<DisplayScreen> second = MakeScreen(20, 10);
    manager.ScreenDidConnect(first);
    manager.ScreenDidConnect(second);
    int width = 0;
    int height = 0;
    ShellDisplaySystemSize(first.get(), &width, &height);
    ShellDisplaySystemSize(second.get(), &width, &height);
    DisplayConnection* secondConnection = manager.Display(second.get());
    // The engine renders into the second display when the first one goes away in the middle of
    // the frame, from inside the present walk.
    ShellSetGlesContext(secondConnection->SurfaceGLES()->context.get());
    std::vector<DisplayScreen*> presented;
    manager.EnumerateDisplays(
        [&](DisplayConnection& connection)
        {
            presented.push_back(connection.Screen());
            if (connection.Screen() == m_Main.get())
            {
                manager.ScreenDidDisconnect(first.get());
                manager.ScreenDidDisconnect(second.get());
            }
            connection.Present();
        });
    EXPECT_EQ(presented, (std::vector<DisplayScreen*>{m_Main.get()}));
    EXPECT_EQ(ShellCurrentGlesContext(), nullptr);
    EXPECT_EQ(manager.DisplayCount(), 1);
    ClearEngineBuffersGLES(main->SurfaceGLES(), 0.0f, 1.0f, 0.0f, 1.0f);
    manager.Present();
    ExpectCornersAre(main->SurfaceGLES(), Rgba{0, 255, 0, 255});
}

TEST_F(DisplayManagerTest, AtMostEightDisplaysAreReportedMainFirst)
{
    std::vector<std::shared_ptr<DisplayScreen>> screens;
    for (int i = 0; i < 10; ++i)
        screens.push_back(MakeScreen(10 + i, 10));
    SetPlatformScreens(screens);
    DisplayManager& manager = DisplayManager::Instance();
    manager.UpdateDisplayListInVelta();
    EXPECT_EQ(manager.DisplayCount(), 10);
    ASSERT_EQ(s_Reported.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s_Reported[i], screens[i].get()) << i;
    // The same screen registered twice keeps one connection.
    manager.ScreenDidConnect(screens[3]);
    EXPECT_EQ(manager.DisplayCount(), 10);
}

TEST_F(DisplayManagerTest, ScreenScaleFactorFallsBackOnBadNativeScales)
{
    struct Case
    {
        float scale;
        float nativeScale;
        bool answers;
        float expected;
    };
    const Case cases[] = {
        {2.0f, 3.0f, true, 3.0f},
        {2.0f, 0.0f, true, 1.0f},
        {2.0f, std::numeric_limits<float>::quiet_NaN(), true, 1.0f},
        {2.0f, 3.0f, false, 2.0f},
    };
    for (const Case& c : cases)
    {
        DisplayScreen screen;
        screen.scale = c.scale;
        screen.nativeScale = c.nativeScale;
        screen.answersNativeScale = c.answers;
        EXPECT_EQ(ScreenScaleFactor(&screen), c.expected);
    }
}

TEST_F(DisplayManagerTest, ScaledViewGivesThePresentableSizeInPixels)
{
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    main->CreateWithWindow(nullptr, 31.6, 24.2, 2.0f);
    main->RecreateSurface(Params(0, 0, 0));
    EXPECT_EQ(main->SurfaceGLES()->systemW, 64u);
    EXPECT_EQ(main->SurfaceGLES()->systemH, 48u);
    EXPECT_EQ(main->SurfaceGLES()->targetW, 64u);
}

TEST_F(DisplayManagerTest, OffscreenSdlWindowPresentsThroughADrawableOfItsSize)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("display", 0, 0, 72, 40, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 10, 10);
        main->CreateWithWindow(window, 72, 40, 1.0f);
        main->RecreateSurface(Params(0, 36, 20));
        VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES();
        EXPECT_EQ(surface->layer, window);
        EXPECT_EQ(surface->drawable->Width(), 72);
        ClearEngineBuffersGLES(surface, 1.0f, 0.0f, 0.0f, 1.0f);
        main->Present();
        ExpectCornersAre(surface, Rgba{255, 0, 0, 255});
        // The window grows: the next rebuild follows it.
        SDL_SetWindowSize(window, 90, 50);
        main->RecreateSurface(Params(0, 36, 20));
        EXPECT_EQ(surface->systemW, 90u);
        EXPECT_EQ(surface->drawable->Height(), 50);
        DisplayManager::DestroyInstance();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(DisplayManagerTest, ShutdownDestroysTheEngineHandlesOfEveryDisplay)
{
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    main->RecreateSurface(Params(4, 32, 24));
    ShellEnumerateDisplays();
    EXPECT_EQ(main->SurfaceGLES()->engineColorBuffer, nullptr);
    EXPECT_EQ(main->SurfaceGLES()->systemColorBuffer, nullptr);
    EXPECT_EQ(main->SurfaceGLES()->resolvedColorBuffer, nullptr);
    // Frame start and end do nothing on GL ES; they must not disturb the surface.
    ShellStartFrameRendering();
    ShellEndFrameRendering();
    EXPECT_TRUE(HasSystemSurfaceGLES(main->SurfaceGLES()));
}

using DisplayManagerDeathTest = DisplayManagerTest;

TEST_F(DisplayManagerDeathTest, SecondInitializeStops)
{
    DisplayManager::Initialize();
    EXPECT_DEATH(DisplayManager::Initialize(),
                 "\\[DisplayManager Initialize\\] called after creating handler");
}

TEST_F(DisplayManagerDeathTest, ViewOnTheMainScreenStops)
{
    DisplayManager::Initialize();
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    EXPECT_DEATH(main->CreateView(true), "DisplayConnection for mainScreen should be created with "
                                         "createWithWindow:andView:");
}

TEST_F(DisplayManagerTest, EngineGlueSetsTheMainDisplayUpAndPresentsThroughIt)
{
    const int list[] = {apiMetal, apiOpenGLES3, apiOpenGLES2};
    ASSERT_TRUE(SelectRenderingApi(list, 3));
    InitRenderingGLES();
    m_Main = std::make_shared<DisplayScreen>();
    m_Main->pixelWidth = 32;
    m_Main->pixelHeight = 32;
    SetPlatformScreens({m_Main});
    DisplayManager::Initialize();
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    main->CreateWithWindow(nullptr, 32, 32, 1.0f);
    InstallGlesShellServices();
    ASSERT_TRUE(GlesInitContext());
    ASSERT_NE(main->SurfaceGLES(), nullptr);
    EXPECT_EQ(GlesCurrentContext(), ShellMainDisplayGlesContext());
    EXPECT_NE(ShellMainDisplayGlesContext(), ShellGlesContext());
    main->RecreateSurface(Params(0, -1, -1));
    ClearEngineBuffersGLES(main->SurfaceGLES(), 0.0f, 0.0f, 1.0f, 1.0f);
    GlesPresent();
    ExpectCornersAre(main->SurfaceGLES(), Rgba{0, 0, 255, 255});
    SetGlesShellServices(GlesShellServices());
}

TEST_F(DisplayManagerTest, SurfaceWithoutAContextBuildsAndPresentsNothing)
{
    // No rendering API was selected, so the surface gets no context of its own; the context
    // that happens to be current must not receive its objects.
    GlDisplay* display = GetGlDisplay();
    ASSERT_NE(display, nullptr);
    std::shared_ptr<GlContext> bystander = GlContext::Create(*display, 3, nullptr);
    ASSERT_TRUE(bystander && bystander->MakeCurrent());
    m_Main = MakeScreen(16, 16);
    SetPlatformScreens({m_Main});
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    main->CreateWithWindow(nullptr, 16, 16, 1.0f);
    ::testing::internal::CaptureStderr();
    main->RecreateSurface(Params(0, 8, 8));
    ::testing::internal::GetCapturedStderr();
    VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->context, nullptr);
    EXPECT_FALSE(HasSystemSurfaceGLES(surface));
    EXPECT_EQ(surface->targetFB, 0u);
    EXPECT_EQ(surface->engineColorBuffer, nullptr);
    main->Present();
    ClearEngineBuffersGLES(surface, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(ShellCurrentGlesContext(), bystander.get());
    EXPECT_FALSE(glIsFramebuffer(1));
    EXPECT_FALSE(glIsTexture(1));
    DisplayManager::DestroyInstance();
    GlContext::ClearCurrent();
}
