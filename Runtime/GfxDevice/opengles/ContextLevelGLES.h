#pragma once

// The GL flavour in use. 1-4 are the ES levels, 5-12 the desktop levels; rules test ranges.
enum ContextLevelGLES
{
    kLevelNone = 0,
    kLevelES20 = 1,
    kLevelES30 = 2,
    kLevelES31 = 3,
    kLevelES31AEP = 4,
    kLevelGL32 = 5,
    kLevelGL33 = 6,
    kLevelGL40 = 7,
    kLevelGL41 = 8,
    kLevelGL42 = 9,
    kLevelGL43 = 10,
    kLevelGL44 = 11,
    kLevelGL45 = 12,
};

inline bool IsESLevel(int level)
{
    return level >= kLevelES20 && level <= kLevelES31AEP;
}
inline bool IsDesktopLevel(int level)
{
    return level >= kLevelGL32 && level <= kLevelGL45;
}

// The suffix the device prints in its creation log: " <OpenGL ES 3.0>", and with the launch
// option "force-clamped" " <OpenGL ES 3.0 (no extensions)>". Level 0 (and any unknown level)
// gives " <OpenGL>".
const char* GetLevelName(int level);

// The level of a context that reports this GL version (ES or desktop).
int ContextLevelForVersion(bool desktop, int major, int minor);
