#pragma once

#include "Runtime/Video/IVideo.h"

// The video module's single object (memory label Video), reached through GetIVideoInterface
// and GetVideoManager. It is to keep the enabled video players and step them each frame; no
// video player component joins it yet, so its per-player steps have nobody to step.
class VideoManager final : public IVideo
{
public:
    void UpdateRenderTextures() override;
    void SetPaused(bool paused) override;
    void UpdatePlaybacks() override;

    // Leaves the manager with nothing to step; called once before it is freed.
    void Shutdown();
};

// Null before the module starts and after it shuts down.
VideoManager* GetVideoManager();

// The module's start: makes the manager, stores it in the IVideo slot and registers
// ReleaseDecodeMaterials in the engine's shutdown callbacks unless it is there already. A second
// start changes nothing.
void InitializeVideoManagerModule();
// Empties the slot first, then shuts the manager down and frees it.
void CleanupVideoManagerModule();
