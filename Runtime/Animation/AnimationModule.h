#pragma once

// The animation module's start and shutdown, run by the engine through its module callbacks.
void InitializeAnimationModule();
void CleanupAnimationModule();

// The hook that skinned mesh rendering calls for an animator's bone matrices; null while the
// module is not initialised.
using BonePoseHook = void (*)(const void* animator, void* boneMatrices, int boneCount);
BonePoseHook GetAnimationBonePoseHook();
