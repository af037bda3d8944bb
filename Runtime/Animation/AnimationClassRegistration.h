#pragma once

// Registers the animation module's classes with the engine's type registry, in their fixed
// order.
void RegisterAnimationClasses();
