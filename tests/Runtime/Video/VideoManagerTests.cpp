#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Video/VideoDecodeMaterials.h"
#include "Runtime/Video/VideoManager.h"

#include <gtest/gtest.h>

namespace
{
unsigned CountDecodeMaterialReleases()
{
    CallbackArray<>& shutdown = GetGlobalCallbacks().beforeShutdownDestroy;
    unsigned count = 0;
    while (shutdown.IsRegistered(&ReleaseDecodeMaterials))
    {
        shutdown.Unregister(&ReleaseDecodeMaterials);
        ++count;
    }
    for (unsigned i = 0; i < count; ++i)
        shutdown.Register(&ReleaseDecodeMaterials);
    return count;
}
} // namespace

// The video slot holds the manager from the module's start to its clean-up, and is empty
// before and after; a second start keeps the first manager and a second clean-up changes
// nothing.
TEST(VideoManagerModule, FillsTheVideoSlotFromStartToCleanUp)
{
    ASSERT_EQ(GetIVideoInterface(), nullptr);
    ASSERT_EQ(GetVideoManager(), nullptr);
    InitializeVideoManagerModule();
    IVideo* started = GetIVideoInterface();
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started, GetVideoManager());
    InitializeVideoManagerModule();
    EXPECT_EQ(GetIVideoInterface(), started);
    CleanupVideoManagerModule();
    EXPECT_EQ(GetIVideoInterface(), nullptr);
    EXPECT_EQ(GetVideoManager(), nullptr);
    CleanupVideoManagerModule();
    EXPECT_EQ(GetIVideoInterface(), nullptr);
}

// The decode-material release joins the shutdown callbacks once, however often the module
// starts again after a clean-up.
TEST(VideoManagerModule, RegistersTheDecodeMaterialReleaseOnce)
{
    for (int round = 0; round < 3; ++round)
    {
        InitializeVideoManagerModule();
        InitializeVideoManagerModule();
        CleanupVideoManagerModule();
    }
    EXPECT_EQ(CountDecodeMaterialReleases(), 1u);
}
