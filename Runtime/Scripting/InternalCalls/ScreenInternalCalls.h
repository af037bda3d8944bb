#pragma once

#include <cstdint>

// The Screen and QualitySettings groups of the Graphics family. Screen reaches the one global
// screen manager (the iOS one in the player); without one the getters answer 0 and the setters
// do nothing.
std::int32_t Screen_get_width();
std::int32_t Screen_get_height();
float Screen_get_dpi();
void Screen_set_autorotateToPortrait(bool enabled);
void Screen_set_autorotateToPortraitUpsideDown(bool enabled);
void Screen_set_autorotateToLandscapeLeft(bool enabled);
void Screen_set_autorotateToLandscapeRight(bool enabled);
void Screen_set_orientation(std::int32_t orientation);
void Screen_set_sleepTimeout(std::int32_t seconds);

// The level is clamped into the existing levels and persisted; nothing without settings.
void QualitySettings_SetQualityLevel(std::int32_t index, bool applyExpensiveChanges);
// 0 gamma, 1 linear (the player settings' value; -1 without them).
std::int32_t QualitySettings_get_activeColorSpace();

void RegisterScreenAndQualityInternalCalls();
