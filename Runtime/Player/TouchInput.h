#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

struct PlatformTouch;
struct TouchView;

// The script-visible touch value, shared byte for byte with script code (68 bytes).
struct VeltaTouch
{
    std::int32_t fingerId = 0;
    Vector2f position;      // screen pixels, origin bottom left
    Vector2f rawPosition;   // view points, origin top left
    Vector2f positionDelta; // since last published
    float timeDelta = 0.0f;
    std::int32_t tapCount = 0;
    std::int32_t phase = 0; // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled
    std::int32_t type = 0;  // 0 direct, 1 indirect, 2 stylus
    float pressure = 1.0f;
    float maximumPossiblePressure = 1.0f;
    float radius = 0.0f;
    float radiusVariance = 0.0f;
    float altitudeAngle = 0.0f;
    float azimuthAngle = 0.0f;
};
static_assert(sizeof(VeltaTouch) == 68, "the touch value is shared with script code");

// One entry of the touch table: the touch value and its tracking state.
// The frame stamp sits beside the 68-byte touch so that the record packs into 96 bytes.
struct TouchSlot
{
    VeltaTouch touch;
    std::uint32_t frameStamp = 0;
    // The platform touch that the slot tracks; 0: the slot is free.
    std::uint64_t touchObject = 0;
    double lastEventTimestamp = 0.0;
    // 3 or 4 when the touch ended in the frame in which it began, else 0.
    std::int32_t deferredEndPhase = 0;
};
static_assert(sizeof(TouchSlot) == 96, "a touch slot packs into 96 bytes");

inline constexpr int kMaxTrackedTouches = 128;
inline constexpr int kMaxAccelerationEvents = 120;

struct AccelerationEvent
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float timeDelta = 0.0f;
};

// The touch events of the views become a table of at most 128 tracked touches, published once
// per frame as one snapshot. Main thread, except the acceleration list, which has a lock.

// Touch entry points of the views: every touch of the event is processed, whatever the entry.
void TouchesBeganEntry(const PlatformTouch* touches, int count, const PlatformTouch* all,
                       int allCount);
void TouchesMovedEntry(const PlatformTouch* touches, int count, const PlatformTouch* all,
                       int allCount);
void TouchesEndedEntry(const PlatformTouch* touches, int count, const PlatformTouch* all,
                       int allCount);
void TouchesCancelledEntry(const PlatformTouch* touches, int count, const PlatformTouch* all,
                           int allCount);
void ProcessTouchEvent(const PlatformTouch* touches, int count, const PlatformTouch* all,
                       int allCount);

// Policy 1: the view's touches count as touches of the main view; 0: they are dropped; any
// other: normal processing.
void SetViewTouchPolicy(const TouchView* view, int policy);
void SetViewTouchPolicyEntry(const TouchView* view, int policy);
// The engine's main view (the converted views' reference); null before the shell made one.
void SetTouchMainView(const TouchView* view);
const TouchView* GetTouchMainView();
bool IsMultiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);

Vector2f ConvertTouchLocation(float x, float y, const TouchView& view);

void ResetInput();
void PublishTouches();
void ShutdownInput();

std::uint32_t GetTouchCount();
bool GetTouch(std::uint32_t index, VeltaTouch& out);
std::uint32_t CountActiveTouches();
// The live count: one past the highest slot in use.
std::uint32_t GetLiveTouchCount();
std::uint32_t GetTouchFrameCounter();

void SetJoystickAxis(std::int32_t joystick, std::int32_t axis, float value);
void SetJoystickButton(std::int32_t keyCode, bool pressed);
bool IsMousePresent();
bool IsTouchPressureSupported();

// Acceleration, under the lock.
void RecordAccelerationEvent(float x, float y, float z, double timestamp);
void ClearAccelerationEvents();
int GetAccelerationEventCount();
AccelerationEvent GetAccelerationEvent(int index);
void GetLatestAcceleration(float out[3]);

// The latest motion readings, each overwritten by the next.
struct DeviceMotionReadings
{
    float rotationRate[3] = {0.0f, 0.0f, 0.0f};
    float unbiasedRotationRate[3] = {0.0f, 0.0f, 0.0f};
    float gravity[3] = {0.0f, 0.0f, 0.0f};
    float userAcceleration[3] = {0.0f, 0.0f, 0.0f};
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
const DeviceMotionReadings& GetDeviceMotionReadings();
void SetGyroRotationRate(int index, float x, float y, float z);
void SetGyroRotationRateUnbiased(int index, float x, float y, float z);
void SetGravity(int index, float x, float y, float z);
void SetUserAcceleration(int index, float x, float y, float z);
void SetAttitude(float x, float y, float z, float w);
