#pragma once

class AnimationClip;

// Compiles a non-legacy clip's position, Euler rotation and scale curves into its muscle clip
// and generic bindings, the form the animator plays: every curve is sampled over the clip's
// key range, in the order of its bindings. Answers false (and leaves the clip as it was) for a
// clip without such curves.
bool CompileGenericClip(AnimationClip& clip, bool loop);
