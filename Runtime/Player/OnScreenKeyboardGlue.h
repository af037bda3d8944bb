#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// The native side of the scripts' touch-screen keyboard: each call forwards to the shell's
// on-screen keyboard. A keyboard opened during a frame is shown at the next repaint.
struct KeyboardRecord
{
    std::int32_t type = 0;
    basic_string text;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

void KeyboardCreate(KeyboardRecord& record, const char* text, std::int32_t type,
                    bool autocorrection, bool multiline, bool secure, bool alert,
                    const char* placeholder);
void KeyboardDestroy(KeyboardRecord& record);
basic_string KeyboardGetText();
void KeyboardSetText(const char* text);
void KeyboardSetActive(bool active);
// Also run by the scene loader when a level loads.
void KeyboardHide();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
bool KeyboardExists();
void KeyboardSetInputHidden(bool hidden);
void KeyboardGetSelection(std::int32_t* start, std::int32_t* length);
// Run by every repaint: shows a keyboard created since the last one.
void ShowPendingKeyboard();
bool IsKeyboardShowPending();
