#include "Platform/iOS/SdlVideo.h"

#include "Platform/iOS/Application.h"
#include "Platform/iOS/GameControllers.h"
#include "Platform/iOS/PlatformEvent.h"

#include <SDL.h>

#include <cstdint>

namespace
{
constexpr std::uint64_t kMouseTouchBase = 0x1000;
constexpr std::uint64_t kFingerTouchBase = std::uint64_t(1) << 32;

std::uint32_t s_WindowId = 0;
int s_WindowWidth = 0;
int s_WindowHeight = 0;
std::uint32_t s_MouseButtonsDown = 0;

void Post(Application& application, PlatformEvent::Kind kind)
{
    PlatformEvent event;
    event.kind = kind;
    application.PostEvent(event);
}

void PostTouch(Application& application, std::uint64_t identity, std::int32_t phase, float x,
               float y, std::int32_t taps, double timestamp)
{
    PlatformEvent event;
    event.kind = PlatformEvent::kTouch;
    event.touchIdentity = identity;
    event.touchPhase = phase;
    event.x = x;
    event.y = y;
    event.tapCount = taps < 1 ? 1 : taps;
    event.timestamp = timestamp;
    application.PostEvent(event);
}

double Seconds(std::uint32_t milliseconds)
{
    return double(milliseconds) / 1000.0;
}

void TranslateWindowEvent(Application& application, const SDL_WindowEvent& window)
{
    switch (window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Post(application, PlatformEvent::kActivate);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Post(application, PlatformEvent::kResignActive);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Post(application, PlatformEvent::kEnterBackground);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        Post(application, PlatformEvent::kEnterForeground);
        Post(application, PlatformEvent::kActivate);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Post(application, PlatformEvent::kTerminate);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    {
        s_WindowWidth = window.data1;
        s_WindowHeight = window.data2;
        PlatformEvent resized;
        resized.kind = PlatformEvent::kWindowResized;
        resized.x = float(window.data1);
        resized.y = float(window.data2);
        application.PostEvent(resized);
        break;
    }
    default:
        break;
    }
}

void TranslateMouse(Application& application, const SDL_Event& event)
{
    if (event.type == SDL_MOUSEMOTION)
    {
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return;
        for (std::uint32_t button = 1; button <= 5; ++button)
            if ((s_MouseButtonsDown & (1u << button)) != 0)
                PostTouch(application, kMouseTouchBase + button, 1, float(event.motion.x),
                          float(event.motion.y), 1, Seconds(event.motion.timestamp));
        return;
    }
    const SDL_MouseButtonEvent& press = event.button;
    if (press.which == SDL_TOUCH_MOUSEID || press.button > 5)
        return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    const std::uint32_t bit = 1u << press.button;
    // A release of a press that began elsewhere (outside the window) is dropped.
    if (!down && (s_MouseButtonsDown & bit) == 0)
        return;
    s_MouseButtonsDown = down ? s_MouseButtonsDown | bit : s_MouseButtonsDown & ~bit;
    PostTouch(application, kMouseTouchBase + press.button, down ? 0 : 3, float(press.x),
              float(press.y), press.clicks, Seconds(press.timestamp));
}

void TranslateFinger(Application& application, const SDL_TouchFingerEvent& finger,
                     std::uint32_t type)
{
    const std::int32_t phase = type == SDL_FINGERDOWN ? 0 : type == SDL_FINGERUP ? 3 : 1;
    const std::uint64_t identity =
        kFingerTouchBase + (std::uint64_t(finger.fingerId) & 0xffffffffu) +
        ((std::uint64_t(finger.touchId) & 0x7fff) << 40);
    PostTouch(application, identity, phase, finger.x * float(s_WindowWidth),
              finger.y * float(s_WindowHeight), 1, Seconds(finger.timestamp));
}

void TranslateKey(Application& application, const SDL_KeyboardEvent& key)
{
    if (!application.IsTextInputActive() || key.type != SDL_KEYDOWN)
        return;
    switch (key.keysym.sym)
    {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        Post(application, PlatformEvent::kKeyboardDone);
        break;
    case SDLK_ESCAPE:
        Post(application, PlatformEvent::kKeyboardCancel);
        break;
    case SDLK_BACKSPACE:
        Post(application, PlatformEvent::kKeyboardDeleteBackward);
        break;
    default:
        break;
    }
}

// Events of another window (one that is gone) carry another id.
bool ForOurWindow(std::uint32_t windowId)
{
    return windowId == 0 || windowId == s_WindowId;
}

void Translate(Application& application, const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        Post(application, PlatformEvent::kTerminate);
        break;
    case SDL_APP_LOWMEMORY:
        Post(application, PlatformEvent::kMemoryWarning);
        break;
    case SDL_WINDOWEVENT:
        if (ForOurWindow(event.window.windowID))
            TranslateWindowEvent(application, event.window);
        break;
    case SDL_MOUSEMOTION:
        if (ForOurWindow(event.motion.windowID))
            TranslateMouse(application, event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ForOurWindow(event.button.windowID))
            TranslateMouse(application, event);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        TranslateFinger(application, event.tfinger, event.type);
        break;
    case SDL_TEXTINPUT:
        if (ForOurWindow(event.text.windowID) && application.IsTextInputActive())
        {
            PlatformEvent text;
            text.kind = PlatformEvent::kKeyboardText;
            text.text = event.text.text;
            application.PostEvent(text);
        }
        break;
    case SDL_KEYDOWN:
        if (ForOurWindow(event.key.windowID))
            TranslateKey(application, event.key);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        HandleSdlControllerDeviceEvent(event.type, event.cdevice.which);
        break;
    default:
        break;
    }
}
} // namespace

SdlVideoStatus OpenSdlWindow(const char* title, int width, int height, SDL_Window*& window,
                             std::string& failure, bool vulkan)
{
    // Mouse and touch stay apart: each becomes its own touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        failure = SDL_GetError();
        return SdlVideoStatus::kNoVideoDriver;
    }
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    window = vulkan ? SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                       height, flags | SDL_WINDOW_VULKAN)
                    : nullptr;
    if (window == nullptr)
        window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                  height, flags);
    if (window == nullptr)
    {
        failure = std::string("The window could not be made: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return SdlVideoStatus::kWindowFailed;
    }
    s_WindowId = SDL_GetWindowID(window);
    SDL_GetWindowSize(window, &s_WindowWidth, &s_WindowHeight);
    s_MouseButtonsDown = 0;
    SDL_StopTextInput();
    return SdlVideoStatus::kOpened;
}

void CloseSdlWindow(SDL_Window* window)
{
    if (window == nullptr)
        return;
    SDL_DestroyWindow(window);
    s_WindowId = 0;
}

void ResizeSdlWindow(SDL_Window* window, int width, int height)
{
    SDL_SetWindowSize(window, width, height);
    int actualWidth = 0, actualHeight = 0;
    SDL_GetWindowSize(window, &actualWidth, &actualHeight);
    // Drivers without a window manager resize at once and may report no event.
    if (actualWidth != s_WindowWidth || actualHeight != s_WindowHeight)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.windowID = s_WindowId;
        event.window.data1 = actualWidth;
        event.window.data2 = actualHeight;
        SDL_PushEvent(&event);
    }
}

void PollSdlEvents(Application& application)
{
    SDL_Event event;
    // Bounded: a flood of events waits for the next turn.
    for (int i = 0; i < 4096 && SDL_PollEvent(&event) != 0; ++i)
        Translate(application, event);
}

void WaitForSdlEvent(int milliseconds)
{
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void StartSdlTextInput()
{
    SDL_StartTextInput();
}

void StopSdlTextInput()
{
    SDL_StopTextInput();
}
