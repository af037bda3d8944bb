#pragma once

#include <cstdint>

// One step of the streamed texture uploads: how long the step may upload, the staging buffer
// size it aims for, and a texture whose upload ends the step early (0 for none).
struct AsyncTextureUploadRequest
{
    int timeSliceMs = 2;
    int bufferSizeMB = 4;
    std::uint32_t stopTextureId = 0;
};
