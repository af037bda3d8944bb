#pragma once

#include <string>

class Application;
struct SDL_Window;

enum class SdlVideoStatus
{
    kOpened,
    // SDL has no video driver here (no display): the caller runs headless.
    kNoVideoDriver,
    kWindowFailed,
};

// The SDL2 side of the windowed platform: the main window and the translation of SDL's
// events into the application's platform events. Main thread.
// With `vulkan` the window is made for Vulkan when SDL can, else a plain one.
SdlVideoStatus OpenSdlWindow(const char* title, int width, int height, SDL_Window*& window,
                             std::string& failure, bool vulkan = false);
void CloseSdlWindow(SDL_Window* window);
void ResizeSdlWindow(SDL_Window* window, int width, int height);
// Moves every pending SDL event into the application's event queue.
void PollSdlEvents(Application& application);
// Waits at most that long for an SDL event (it stays queued for PollSdlEvents).
void WaitForSdlEvent(int milliseconds);
void StartSdlTextInput();
void StopSdlTextInput();
