#pragma once

// The animation module's start and shutdown, run by the engine through its module callbacks;
// the start installs the skinning-pose hook and the shutdown clears it.
void InitializeAnimationModule();
void CleanupAnimationModule();

