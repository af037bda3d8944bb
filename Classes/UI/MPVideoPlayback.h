#pragma once

#include <memory>
#include <string>

class MoviePlayback;

// A movie played over the whole game view: the engine is paused from the start until the movie
// finishes, by its end, an error, or (when asked) a touch that ends anywhere on the screen. The
// movie starts on the next turn of the run loop (the next Update). While it plays, each Update
// fills the window's framebuffer with the background colour and draws the newest frame,
// scaled to fit the view (or to fill it, when the aspects agree), when a GL context is current;
// headless it only plays. One movie plays at a time: the current one is process-wide.
// Main thread.
class MPVideoPlayback
{
public:
    struct Colour
    {
        float r = 0, g = 0, b = 0, a = 1;
    };
    // The platform's scaling modes.
    enum ScalingMode
    {
        kScalingNone = 0,
        kScalingAspectFit = 1,
        kScalingAspectFill = 2,
        kScalingFill = 3
    };

    // Pauses the engine and becomes the current full-screen movie.
    MPVideoPlayback(const std::string& path, Colour background, ScalingMode scaling, bool cancelOnTouch);
    ~MPVideoPlayback();
    MPVideoPlayback(const MPVideoPlayback&) = delete;
    MPVideoPlayback& operator=(const MPVideoPlayback&) = delete;

    static MPVideoPlayback* Current();

    // One turn of the run loop at clock time `now`, the view being width x height pixels.
    void Update(double now, int viewWidth, int viewHeight);
    // A touch's phase (the platform's: 0 began ... 3 ended, 4 cancelled) anywhere on the screen.
    void OnTouch(int phase);
    // Ends the movie: stops it, stops being current, resumes the engine when it is paused. Runs
    // again harmlessly.
    void Finish();

    bool IsPlaying() const { return m_Movie != nullptr; }
    bool IsFinished() const { return m_Finished; }
    ScalingMode Scaling() const { return m_Scaling; }

private:
    void Start(double now, int viewWidth, int viewHeight);
    void Draw(int viewWidth, int viewHeight) const;

    std::string m_Path;
    Colour m_Background;
    ScalingMode m_Scaling;
    bool m_CancelOnTouch;
    bool m_Started = false;
    bool m_Finished = false;
    bool m_EndReached = false;
    std::unique_ptr<MoviePlayback> m_Movie;
};

// True when a video of that size has the aspect of the screen (a movie player then fills the
// screen instead of fitting into it).
bool CheckScalingModeAspectFill(float videoWidth, float videoHeight, float screenWidth, float screenHeight);
