// Feeds arbitrary bytes to the player as its first scene: the engine starts on a copy of the
// sample content whose level0 is the input, loads the scene through the persistent manager,
// awakens and activates it, runs a few frames of the player loop and shuts down again. The seed
// corpus is tests/data/fuzz/scene (the sample level0 and its damaged forms). The sample data
// folder is "data" under the current directory (tools/fuzz.sh runs from the repository root)
// unless VELTA_FUZZ_DATA names another.

#include "Runtime/Core/Log/ConsolePrint.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/SceneFuzzInput.h"

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
int Silent(int, const char*, va_list)
{
    return 0;
}

std::string SampleDataFolder()
{
    const char* given = std::getenv("VELTA_FUZZ_DATA");
    char resolved[PATH_MAX] = {};
    if (realpath(given != nullptr ? given : "data", resolved) == nullptr)
    {
        std::fprintf(stderr, "fuzz_scene: no sample data folder (set VELTA_FUZZ_DATA)\n");
        std::abort();
    }
    return resolved;
}

SceneFuzzRunner& Runner()
{
    static const bool started = []
    {
        InitializeRuntimeBasics();
        SetConsolePrintOverride(&Silent);
        return true;
    }();
    (void)started;
    static SceneFuzzRunner runner(SampleDataFolder());
    if (!runner.IsReady())
        std::abort();
    return runner;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The sample's own managers must always start; anything else is the input's doing.
    if (Runner().Run(data, size) == kSceneFuzzStartupFailed)
        std::abort();
    return 0;
}
