#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"

#include "Runtime/Core/Utilities/LaunchArguments.h"

namespace
{
const char* const kLevelNames[] = {
    " <OpenGL>",      " <OpenGL ES 2.0>", " <OpenGL ES 3.0>", " <OpenGL ES 3.1>",
    " <OpenGL ES 3.1 AEP>", " <OpenGL 3.2>", " <OpenGL 3.3>", " <OpenGL 4.0>",
    " <OpenGL 4.1>",  " <OpenGL 4.2>",    " <OpenGL 4.3>",    " <OpenGL 4.4>",
    " <OpenGL 4.5>",
};

const char* const kClampedLevelNames[] = {
    " <OpenGL>",
    " <OpenGL ES 2.0 (no extensions)>",
    " <OpenGL ES 3.0 (no extensions)>",
    " <OpenGL ES 3.1 (no extensions)>",
    " <OpenGL ES 3.1 AEP (no extensions)>",
    " <OpenGL 3.2 (no extensions)>",
    " <OpenGL 3.3 (no extensions)>",
    " <OpenGL 4.0 (no extensions)>",
    " <OpenGL 4.1 (no extensions)>",
    " <OpenGL 4.2 (no extensions)>",
    " <OpenGL 4.3 (no extensions)>",
    " <OpenGL 4.4 (no extensions)>",
    " <OpenGL 4.5 (no extensions)>",
};
} // namespace

const char* GetLevelName(int level)
{
    if (level <= kLevelNone || level > kLevelGL45)
        return kLevelNames[0];
    return HasCommandLineArgument("force-clamped") ? kClampedLevelNames[level] : kLevelNames[level];
}

int ContextLevelForVersion(bool desktop, int major, int minor)
{
    const int version = major * 10 + minor;
    if (!desktop)
    {
        // 3.2 carries everything of the extension pack.
        if (version >= 32)
            return kLevelES31AEP;
        if (version >= 31)
            return kLevelES31;
        return version >= 30 ? kLevelES30 : kLevelES20;
    }
    static const int kDesktop[][2] = {{45, kLevelGL45}, {44, kLevelGL44}, {43, kLevelGL43},
                                      {42, kLevelGL42}, {41, kLevelGL41}, {40, kLevelGL40},
                                      {33, kLevelGL33}, {32, kLevelGL32}};
    for (const auto& [atLeast, level] : kDesktop)
        if (version >= atLeast)
            return level;
    return kLevelNone;
}
