#pragma once

#include <cstdint>

// The shell's device queries beyond the folders: identifiers, names and versions from the
// device identity, the machine's name, memory and page size from the Linux environment, the
// preferred language from the locale, and what the engine derives from the hardware model.
// Texts are UTF-8 copies kept for the life of the process. Main thread.

// Null when the device has no advertising manager (never here); re-read at every call.
const char* ShellAdvertisingIdentifier();
bool ShellAdvertisingTrackingEnabled();
const char* ShellVendorIdentifier();
// The vendor identifier, remembered after the first non-null answer.
const char* ShellDeviceIdentifierCached();
// The machine's host name.
const char* ShellDeviceName();
const char* ShellSystemName();
const char* ShellSystemVersion();
// The user's first preferred language as a language tag ("ko-KR"), from LANGUAGE, LC_ALL,
// LC_MESSAGES or LANG in that order; null when none names a language ("C", "POSIX", unset).
const char* ShellPreferredLanguage();
// The tag that a locale text ("ko_KR.UTF-8@euro", "pt_BR:en") names; empty when none.
void LanguageTagFromLocale(const char* locale, char* tag, int size);

// The device generation of a hardware model text (0 for an unknown family).
std::int32_t DeviceGenerationForModel(const char* model);
// The screen density of a device generation (0 when unknown).
float ScreenDpiForGeneration(std::int32_t generation);
// From the device identity's hardware model; computed again while it is 0.
std::int32_t ShellDeviceGeneration();
// The stylus-capable generations 27, 30, 35 and 36.
bool ShellIsSpecialDeviceGroup();
float ShellScreenDpi();

// The platform's fallback font names (null-terminated) for the preferred language: the four
// East Asian families Korean first for "ko", Chinese first for "zh", else in the default
// order, then the rest of the list. Chosen once.
const char* const* ShellFallbackFontNames();
// The same choice for a given language text (null: the default order).
const char* const* FallbackFontNamesForLanguage(const char* language);

// Physical memory in bytes (0 when unknown) and the page size in bytes.
std::uint64_t ShellPhysicalMemoryBytes();
std::uint64_t ShellAvailableMemoryBytes();
std::int64_t ShellPageSize();

// Video capture: this device has no camera.
struct VideoCaptureHandle;
using VideoCaptureDeviceCallback = void (*)(void* list, const char* name, bool frontFacing);
void ShellEnumerateVideoCaptureDevices(void* list, VideoCaptureDeviceCallback callback);
VideoCaptureHandle* ShellStartVideoCapture(int device, int width, int height, float fps);
void ShellPlayVideoCapture(VideoCaptureHandle* capture);
void ShellPauseVideoCapture(VideoCaptureHandle* capture);
void ShellStopVideoCapture(VideoCaptureHandle* capture);
void ShellVideoCaptureSize(VideoCaptureHandle* capture, int* width, int* height);
void ShellCopyVideoCaptureFrame(VideoCaptureHandle* capture);
int ShellVideoCaptureRotationAngle(VideoCaptureHandle* capture);
bool ShellVideoCaptureVerticallyMirrored(VideoCaptureHandle* capture);
