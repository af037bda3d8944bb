#pragma once

class AnimationClip;

// Compiles a non-legacy clip's position, Euler rotation and scale curves, and its muscle
// curves (float curves on the Animator itself named after a muscle value, "RootT.x" or
// "Left Upper Leg Front-Back"), and its float curves on other components' float and bool
// properties, into its muscle clip and generic bindings, the form the
// animator plays: every curve is sampled over the clip's key range, in the order of its
// bindings, and each muscle curve fills its slot of the muscle clip. Answers false (and leaves
// the clip as it was) for a clip without such curves.
bool CompileGenericClip(AnimationClip& clip, bool loop);
