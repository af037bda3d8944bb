#pragma once

#include <cstdint>
#include <string>

// Screenshots that scripts request: the next captured frame is read back at the screen's size
// and written as a PNG file on the screen-shot writer thread, one write at a time.

// Reads the current frame's pixels, bottom row first, four bytes (RGBA) per pixel; false when
// they cannot be read.
using ScreenPixelReader = bool (*)(int width, int height, std::uint8_t* rgba, void* context);

// Asks for a screenshot into the file at `path` (a later request replaces a waiting one).
void RequestScreenCapture(const std::string& path);
// Whether a request is waiting.
bool IsScreenCapturePending();
// Takes the waiting request from the current frame of the given size. A frame that cannot be
// read logs "Failed to capture screen shot" and drops the request; nothing happens without a
// request.
void CaptureRequestedScreenshot(int width, int height, ScreenPixelReader reader, void* context);
// Returns when no screenshot is being written (the player's teardown waits for the last one).
void WaitForScreenShotWriter();
