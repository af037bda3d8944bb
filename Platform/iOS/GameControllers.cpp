#include "Platform/iOS/GameControllers.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
std::vector<GameControllerState> s_TestControllers;

struct SdlController
{
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;
    bool pauseHeld = false;
};

std::vector<SdlController> s_SdlControllers;
bool s_SdlControllersOpen = false;

float Axis(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
    return std::max(-1.0f, float(SDL_GameControllerGetAxis(controller, axis)) / 32767.0f);
}

float Button(SDL_GameController* controller, SDL_GameControllerButton button)
{
    return SDL_GameControllerGetButton(controller, button) != 0 ? 1.0f : 0.0f;
}

void ReadSdlController(SdlController& entry, GameControllerState& out)
{
    SDL_GameController* c = entry.controller;
    const char* name = SDL_GameControllerName(c);
    out.vendorName = name != nullptr ? name : "";
    out.extendedGamepad = true;
    out.attachedToDevice = true;
    out.leftStickX = Axis(c, SDL_CONTROLLER_AXIS_LEFTX);
    // The platform's y axes point up; SDL's point down.
    out.leftStickY = -Axis(c, SDL_CONTROLLER_AXIS_LEFTY);
    out.rightStickX = Axis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    out.rightStickY = -Axis(c, SDL_CONTROLLER_AXIS_RIGHTY);
    out.buttons[kPadUp] = Button(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
    out.buttons[kPadRight] = Button(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    out.buttons[kPadDown] = Button(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    out.buttons[kPadLeft] = Button(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    out.dpadX = out.buttons[kPadRight] - out.buttons[kPadLeft];
    out.dpadY = out.buttons[kPadUp] - out.buttons[kPadDown];
    out.buttons[kLeftShoulder] = Button(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    out.buttons[kRightShoulder] = Button(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    out.buttons[kLeftTrigger] = std::max(0.0f, Axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    out.buttons[kRightTrigger] = std::max(0.0f, Axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    out.buttons[kButtonY] = Button(c, SDL_CONTROLLER_BUTTON_Y);
    out.buttons[kButtonB] = Button(c, SDL_CONTROLLER_BUTTON_B);
    out.buttons[kButtonA] = Button(c, SDL_CONTROLLER_BUTTON_A);
    out.buttons[kButtonX] = Button(c, SDL_CONTROLLER_BUTTON_X);
    const bool pauseHeld = Button(c, SDL_CONTROLLER_BUTTON_START) != 0.0f;
    out.pausePresses = pauseHeld && !entry.pauseHeld ? 1 : 0;
    entry.pauseHeld = pauseHeld;
}

void OpenSdlController(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex))
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr)
    {
        SDL_Log("Game controller %d could not be opened: %s", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID instance =
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    for (const SdlController& entry : s_SdlControllers)
        if (entry.instance == instance)
        {
            SDL_GameControllerClose(controller);
            return;
        }
    s_SdlControllers.push_back(SdlController{controller, instance, false});
}
} // namespace

bool GameControllerFrameworkAvailable()
{
    return s_SdlControllersOpen || !s_TestControllers.empty();
}

int GameControllerCount()
{
    if (!s_TestControllers.empty())
        return int(s_TestControllers.size());
    return int(s_SdlControllers.size());
}

bool ReadGameController(int index, GameControllerState& out, bool peek)
{
    if (!s_TestControllers.empty())
    {
        if (index < 0 || index >= int(s_TestControllers.size()))
            return false;
        out = s_TestControllers[std::size_t(index)];
        if (!peek)
            s_TestControllers[std::size_t(index)].pausePresses = 0;
        return true;
    }
    if (index < 0 || index >= int(s_SdlControllers.size()))
        return false;
    SdlController& entry = s_SdlControllers[std::size_t(index)];
    const bool pauseHeld = entry.pauseHeld;
    ReadSdlController(entry, out);
    if (peek)
        entry.pauseHeld = pauseHeld;
    return true;
}

void ConnectTestGameController(const GameControllerState& state)
{
    s_TestControllers.push_back(state);
}

void UpdateTestGameController(int index, const GameControllerState& state)
{
    if (index >= 0 && index < int(s_TestControllers.size()))
        s_TestControllers[std::size_t(index)] = state;
}

void DisconnectTestGameControllers()
{
    s_TestControllers.clear();
}

void OpenSdlGameControllers()
{
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 &&
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    {
        SDL_Log("Game controllers are not available: %s", SDL_GetError());
        return;
    }
    s_SdlControllersOpen = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        OpenSdlController(i);
}

void CloseSdlGameControllers()
{
    for (const SdlController& entry : s_SdlControllers)
        SDL_GameControllerClose(entry.controller);
    s_SdlControllers.clear();
    if (s_SdlControllersOpen)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s_SdlControllersOpen = false;
}

void HandleSdlControllerDeviceEvent(std::uint32_t type, std::int32_t which)
{
    if (type == SDL_CONTROLLERDEVICEADDED)
    {
        OpenSdlController(which);
        return;
    }
    if (type != SDL_CONTROLLERDEVICEREMOVED)
        return;
    for (std::size_t i = 0; i < s_SdlControllers.size(); ++i)
    {
        if (s_SdlControllers[i].instance != which)
            continue;
        SDL_GameControllerClose(s_SdlControllers[i].controller);
        s_SdlControllers.erase(s_SdlControllers.begin() + std::ptrdiff_t(i));
        return;
    }
}
