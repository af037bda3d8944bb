#include "Classes/UI/MPVideoPlayback.h"

#include "Platform/MovieKit/WebmMovie.h"
#include "Runtime/Player/PlatformEntryPoints.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>

namespace
{
MPVideoPlayback* g_Current = nullptr;

struct Rect
{
    int x, y, width, height;
};

// The movie's rectangle in the view for the scaling mode, centred.
Rect MovieRect(int movieWidth, int movieHeight, int viewWidth, int viewHeight, MPVideoPlayback::ScalingMode mode)
{
    if (mode == MPVideoPlayback::kScalingFill || movieWidth <= 0 || movieHeight <= 0)
        return {0, 0, viewWidth, viewHeight};
    double scale = 1.0;
    const double across = double(viewWidth) / movieWidth, down = double(viewHeight) / movieHeight;
    if (mode == MPVideoPlayback::kScalingAspectFit)
        scale = std::min(across, down);
    else if (mode == MPVideoPlayback::kScalingAspectFill)
        scale = std::max(across, down);
    const int width = int(std::lround(movieWidth * scale)), height = int(std::lround(movieHeight * scale));
    return {(viewWidth - width) / 2, (viewHeight - height) / 2, width, height};
}
} // namespace

bool CheckScalingModeAspectFill(float videoWidth, float videoHeight, float screenWidth, float screenHeight)
{
    const float screenAspect = screenWidth / screenHeight;
    const float videoAspect = videoWidth / videoHeight;
    const float width = std::ceil(videoWidth * videoAspect / screenAspect);
    const float height = std::ceil(videoHeight * videoAspect / screenAspect);
    return width == videoWidth && height == videoHeight;
}

MPVideoPlayback::MPVideoPlayback(const std::string& path, Colour background, ScalingMode scaling, bool cancelOnTouch)
    : m_Path(path), m_Background(background), m_Scaling(scaling), m_CancelOnTouch(cancelOnTouch)
{
    if (g_Current != nullptr)
        g_Current->Finish();
    VeltaPause(1);
    g_Current = this;
}

MPVideoPlayback::~MPVideoPlayback()
{
    Finish();
}

MPVideoPlayback* MPVideoPlayback::Current()
{
    return g_Current;
}

void MPVideoPlayback::Start(double now, int viewWidth, int viewHeight)
{
    m_Started = true;
    MoviePlayback::Events events;
    events.loopPointReached = [this] { m_EndReached = true; };
    events.errorReceived = [this](const std::string&) { m_EndReached = true; };
    m_Movie = std::make_unique<MoviePlayback>(std::move(events));
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        m_Movie->PlayToTexture();
    if (!m_Movie->Prepare(m_Path))
        return;
    const WebmMovie& movie = m_Movie->Movie();
    if (m_Scaling == kScalingAspectFit &&
        CheckScalingModeAspectFill(float(movie.Width()), float(movie.Height()), float(viewWidth), float(viewHeight)))
        m_Scaling = kScalingAspectFill;
    m_Movie->Play(now);
}

void MPVideoPlayback::Update(double now, int viewWidth, int viewHeight)
{
    if (m_Finished)
        return;
    if (!m_Started)
        Start(now, viewWidth, viewHeight);
    if (m_Movie != nullptr && !m_EndReached)
    {
        m_Movie->Update(now);
        Draw(viewWidth, viewHeight);
    }
    if (m_EndReached)
        Finish();
}

void MPVideoPlayback::Draw(int viewWidth, int viewHeight) const
{
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewWidth, viewHeight);
    glClearColor(m_Background.r, m_Background.g, m_Background.b, m_Background.a);
    glClear(GL_COLOR_BUFFER_BIT);
    const auto texture = GLuint(m_Movie->CurFrameTexture());
    if (texture == 0)
        return;
    const WebmMovie& movie = m_Movie->Movie();
    const auto width = int(movie.DecodedPicture().width), height = int(movie.DecodedPicture().height);
    const Rect target = MovieRect(width, height, viewWidth, viewHeight, m_Scaling);
    GLuint source = 0;
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The picture's first row is the top one; the window's first row is the bottom one.
    glBlitFramebuffer(0, 0, width, height, target.x, target.y + target.height, target.x + target.width, target.y,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &source);
}

void MPVideoPlayback::OnTouch(int phase)
{
    // Touches that begin, move or are cancelled are swallowed; one that ends cancels.
    if (m_CancelOnTouch && phase == 3)
        Finish();
}

void MPVideoPlayback::Finish()
{
    if (m_Finished)
        return;
    m_Finished = true;
    m_Movie.reset();
    if (g_Current == this)
        g_Current = nullptr;
    if (IsPlayerPaused())
        VeltaPause(0);
}
