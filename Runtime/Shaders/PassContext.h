#pragma once

#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdint>

class ShaderPropertySheet;

// What every pass application receives: the global keywords that renderers switch from draw
// to draw and the global shader properties. One global instance for the main thread; render
// jobs work on copies.
struct PassContext
{
    std::int32_t slot = 0;
    ShaderKeywordSet keywords;
    // Owned, one reference.
    ShaderPropertySheet* properties = nullptr;
    std::uint8_t flag = 1;
    // Render loops may run as parallel jobs.
    std::uint8_t renderJobsEnabled = 0;

    PassContext();
    ~PassContext();
    PassContext(const PassContext&) = delete;
    PassContext& operator=(const PassContext&) = delete;

    static void CreateGlobal();
    static void DestroyGlobal();
    // Null outside engine start-up to shut-down.
    static PassContext* GetGlobal();
    static void CopyFrom(PassContext& destination, const PassContext& source);
};
