// A full-screen movie in the running player: the shell turns it with its run loop while the
// engine is paused, a touch that ends cancels it, and the game goes on after it.
#include "tests/Classes/ShellScenarioFixture.h"

#include "Classes/UI/MPVideoPlayback.h"
#include "Platform/iOS/PlatformTestInput.h"
#include "Runtime/Player/PlatformEntryPoints.h"
#include "tests/Support/WebmSample.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace
{
using shell_scenario::Check;
using shell_scenario::Scenario;
using Clock = std::chrono::steady_clock;

std::string WriteMovie(int frames)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("velta-fullscreen-scenario-" + std::to_string(::getpid()) + ".webm"))
                                 .string();
    const WebmSample::Bytes movie = WebmSample::Movie(WebmSample::EncodeFrames(frames));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
    return path;
}

// What a scenario's ticks see of the movie they started (the scenario runs in a child process
// of its own).
struct MovieRun
{
    std::unique_ptr<MPVideoPlayback> movie;
    Clock::time_point started;
    double playedFor = -1.0;
    long startTick = 0;
};

MovieRun& TheMovieRun()
{
    static MovieRun run;
    return run;
}

// Starts the movie at the second tick; notes how long it played once it finished.
void StartAndWatch(long tick, const std::string& path, bool cancelOnTouch)
{
    MovieRun& run = TheMovieRun();
    if (tick == 2)
    {
        run.movie = std::make_unique<MPVideoPlayback>(path, MPVideoPlayback::Colour{}, MPVideoPlayback::kScalingAspectFit,
                                                      cancelOnTouch);
        run.started = Clock::now();
        run.startTick = tick;
        Check(IsPlayerPaused(), "the movie pauses the engine");
    }
    if (run.movie != nullptr && run.movie->IsFinished() && run.playedFor < 0)
    {
        run.playedFor = std::chrono::duration<double>(Clock::now() - run.started).count();
        Check(!IsPlayerPaused(), "the engine runs again after the movie");
    }
}
} // namespace

TEST(FullScreenMovieScenarioTest, AMoviePlaysToItsEndInThePlayerAndTheGameGoesOn)
{
    const std::string path = WriteMovie(5);
    Scenario scenario;
    scenario.arguments = {"--headless", "--frames", "6", "--frame-time", "0.02", "--time-limit", "30"};
    scenario.tick = [path](long tick, VeltaAppController&) { StartAndWatch(tick, path, false); };
    scenario.after = [](int exitCode, VeltaAppController&)
    {
        Check(exitCode == 0, "the run ends well");
        Check(TheMovieRun().playedFor >= 0.45, "the movie played its half second to the end");
        TheMovieRun().movie.reset();
    };
    EXPECT_SCENARIO_PASSES(scenario);
    std::filesystem::remove(path);
}

TEST(FullScreenMovieScenarioTest, ATouchThatEndsCancelsTheMovie)
{
    const std::string path = WriteMovie(100);
    Scenario scenario;
    scenario.arguments = {"--headless", "--frames", "6", "--frame-time", "0.02", "--time-limit", "30"};
    scenario.tick = [path](long tick, VeltaAppController&)
    {
        StartAndWatch(tick, path, true);
        if (tick == 4)
            PlatformTestInput::InjectTouch(1, 0, 10, 10);
        if (tick == 5)
            PlatformTestInput::InjectTouch(1, 3, 10, 10);
    };
    scenario.after = [](int exitCode, VeltaAppController&)
    {
        Check(exitCode == 0, "the run ends well");
        Check(TheMovieRun().playedFor >= 0 && TheMovieRun().playedFor < 5.0, "the touch ended the ten-second movie early");
        TheMovieRun().movie.reset();
    };
    EXPECT_SCENARIO_PASSES(scenario);
    std::filesystem::remove(path);
}
