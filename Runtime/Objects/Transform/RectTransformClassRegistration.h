#pragma once

// Registers the rect transform class (after the transform class). Its class hooks register
// the former field name, the transform-change handler and, with an animation module, the
// property binding.
void RegisterRectTransformClasses();
