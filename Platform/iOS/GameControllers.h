#pragma once

#include <cstdint>
#include <string>

// The connected game controllers as the shell's sensor layer polls them once per frame. The
// windowed platform reads SDL's game controllers; the test interface connects stand-ins.
struct GameControllerState
{
    std::string vendorName;
    bool extendedGamepad = true;
    bool attachedToDevice = true;
    // Extended: sticks and triggers; basic: the d-pad alone.
    float leftStickX = 0.0f;
    float leftStickY = 0.0f;
    float rightStickX = 0.0f;
    float rightStickY = 0.0f;
    float dpadX = 0.0f;
    float dpadY = 0.0f;
    // Button values 0 to 1: d-pad up, right, down, left, left shoulder, right shoulder, left
    // trigger, right trigger, Y, B, A, X.
    float buttons[12] = {};
    // Presses of the pause button since the last poll.
    int pausePresses = 0;
};

enum GameControllerButton
{
    kPadUp, kPadRight, kPadDown, kPadLeft, kLeftShoulder, kRightShoulder, kLeftTrigger,
    kRightTrigger, kButtonY, kButtonB, kButtonA, kButtonX,
};

// Whether any controller layer exists (SDL's, or the test interface's).
bool GameControllerFrameworkAvailable();
int GameControllerCount();
// Reads the controller's current state; false when the index has none. Pause presses are
// counted since the previous read and, unless only peeking, reset by it.
bool ReadGameController(int index, GameControllerState& out, bool peek = false);

// The test interface's stand-ins (they replace SDL's while any is connected).
void ConnectTestGameController(const GameControllerState& state);
void UpdateTestGameController(int index, const GameControllerState& state);
void DisconnectTestGameControllers();

// SDL's controllers: opened when the windowed platform starts, closed when it ends.
void OpenSdlGameControllers();
void CloseSdlGameControllers();
void HandleSdlControllerDeviceEvent(std::uint32_t type, std::int32_t which);
