#pragma once

// Checks a kit call's result: a failure is logged as an error naming this file, the line, the
// call's text and the kit's error text; the operation then goes on.
bool CheckAudioKitResult(int result, const char* file, int line, const char* callText);

#define AUDIO_KIT_CHECK(call) CheckAudioKitResult((call), __FILE__, __LINE__, #call)
