#include "Runtime/Player/TouchInput.h"

#include "Platform/iOS/DeviceIdentityKit.h"
#include "Platform/iOS/DeviceInformation.h"
#include "Platform/iOS/OsVersion.h"
#include "Platform/iOS/PlatformTouch.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/ShellServices.h"
#include "Runtime/Player/TouchMouseEmulation.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace
{
struct TouchTables
{
    TouchSlot slots[kMaxTrackedTouches];
    std::uint32_t liveCount = 0;
    // Every slot below liveCount holds a touch that holds still, and no event came since:
    // the next publication changes nothing.
    bool settled = false;
    TouchSlot published[kMaxTrackedTouches];
    std::uint32_t publishedCount = 0;
    std::uint32_t frameCounter = 1;
    std::set<const TouchView*> convertedViews;
    std::set<const TouchView*> ignoredViews;
    const TouchView* mainView = nullptr;
    bool multiTouchEnabled = true;
};

TouchTables& Tables()
{
    static TouchTables* tables = new TouchTables();
    return *tables;
}

struct AccelerationState
{
    EngineMutex mutex;
    AccelerationEvent events[kMaxAccelerationEvents];
    int count = 0;
    float latest[3] = {0.0f, 0.0f, 0.0f};
    double latestTimestamp = -1.0;
    std::uint32_t writtenAtFrame = 0;
};

AccelerationState& Acceleration()
{
    static AccelerationState* state = new AccelerationState();
    return *state;
}

DeviceMotionReadings s_Motion;

bool IsEnded(std::int32_t phase)
{
    return phase == PlatformTouch::kEnded || phase == PlatformTouch::kCancelled;
}

// A touch that was not updated in the frame being published.
inline void BringUpToDate(TouchSlot& slot, std::int32_t phase, std::uint32_t frame)
{
    slot.touch.phase = phase;
    slot.deferredEndPhase = 0;
    slot.touch.positionDelta = Vector2f(0.0f, 0.0f);
    slot.frameStamp = frame;
}

void ResetTouchSlots()
{
    TouchTables& tables = Tables();
    for (int i = 0; i < kMaxTrackedTouches; ++i)
    {
        tables.slots[i] = TouchSlot();
        tables.slots[i].touch.fingerId = i;
        tables.slots[i].touch.phase = PlatformTouch::kCancelled;
    }
    tables.liveCount = 0;
    tables.settled = false;
}

bool ForceTouchAvailable()
{
    static const bool available =
        GetOsVersionFlags().atLeast9 && GetDeviceIdentity().forceTouchAvailable;
    return available;
}

bool StylusSupported()
{
    static const bool supported = GetOsVersionFlags().atLeast91 && ShellIsSpecialDeviceGroup();
    return supported;
}

int FindSlot(const TouchTables& tables, std::uint64_t touch, std::uint32_t frame)
{
    for (std::uint32_t i = 0; i < tables.liveCount; ++i)
    {
        const TouchSlot& slot = tables.slots[i];
        if (slot.touchObject != touch || slot.deferredEndPhase != 0)
            continue;
        if (slot.frameStamp == frame && IsEnded(slot.touch.phase))
            continue;
        return int(i);
    }
    return -1;
}

int TakeFreeSlot(TouchTables& tables, std::uint64_t touch)
{
    for (int i = 0; i < kMaxTrackedTouches; ++i)
    {
        if (tables.slots[i].touchObject != 0)
            continue;
        tables.slots[i].touchObject = touch;
        tables.liveCount = std::max(tables.liveCount, std::uint32_t(i + 1));
        return i;
    }
    return -1;
}

void ResetSlot(TouchSlot& slot, std::int32_t phase)
{
    slot.touch.positionDelta = Vector2f(0.0f, 0.0f);
    slot.touch.timeDelta = 0.0f;
    slot.touch.tapCount = 0;
    slot.touch.phase = phase;
    slot.deferredEndPhase = 0;
    slot.touch.pressure = 1.0f;
    slot.touch.maximumPossiblePressure = 1.0f;
    slot.touch.altitudeAngle = 0.0f;
    slot.touch.azimuthAngle = 0.0f;
}

// Merges an event of a touch whose slot was already updated in this frame.
void MergePhase(TouchSlot& slot, std::int32_t phase)
{
    if (IsEnded(phase))
    {
        if (slot.touch.phase != PlatformTouch::kBegan)
            slot.touch.phase = phase;
        else
            slot.deferredEndPhase = phase;
    }
    else if (phase == PlatformTouch::kMoved && slot.touch.phase == PlatformTouch::kStationary)
    {
        slot.touch.phase = PlatformTouch::kMoved;
    }
}

// A location in the reference view: the touch's own view, or the main view for converted ones.
void LocationIn(const PlatformTouch& touch, const TouchView& reference, float x, float y,
                float& outX, float& outY)
{
    outX = x;
    outY = y;
    if (touch.view != nullptr && touch.view != &reference)
    {
        outX += touch.view->x - reference.x;
        outY += touch.view->y - reference.y;
    }
}

void UpdateSlot(TouchSlot& slot, const PlatformTouch& touch, std::uint32_t frame)
{
    TouchTables& tables = Tables();
    const bool converted = tables.convertedViews.count(touch.view) != 0;
    const TouchView* reference =
        converted && tables.mainView != nullptr ? tables.mainView : touch.view;
    static const TouchView kNoView;
    if (reference == nullptr)
        reference = &kNoView;
    const OsVersionFlags& os = GetOsVersionFlags();
    if (os.atLeast9)
        slot.touch.type = touch.type;
    float x = 0.0f, y = 0.0f, previousX = 0.0f, previousY = 0.0f;
    LocationIn(touch, *reference, touch.x, touch.y, x, y);
    LocationIn(touch, *reference, touch.previousX, touch.previousY, previousX, previousY);
    const Vector2f position = ConvertTouchLocation(x, y, *reference);
    const Vector2f previous = ConvertTouchLocation(previousX, previousY, *reference);
    slot.touch.position = position;
    slot.touch.rawPosition = Vector2f(x, y);
    slot.touch.positionDelta.x += position.x - previous.x;
    slot.touch.positionDelta.y += position.y - previous.y;
    if (os.atLeast8)
    {
        slot.touch.radius = touch.majorRadius;
        slot.touch.radiusVariance = touch.majorRadiusTolerance;
    }
    slot.touch.tapCount = touch.tapCount;
    slot.touch.timeDelta += float(std::max(0.0, touch.timestamp - slot.lastEventTimestamp));
    slot.lastEventTimestamp = touch.timestamp;
    slot.frameStamp = frame;
    if (slot.touch.type == PlatformTouch::kStylus || ForceTouchAvailable())
    {
        slot.touch.pressure = touch.force;
        slot.touch.maximumPossiblePressure = touch.maximumPossibleForce;
    }
    if (slot.touch.timeDelta < 0.0f)
        slot.touch.timeDelta = 0.0f;
    if (slot.lastEventTimestamp < 0.0)
        slot.lastEventTimestamp = 0.0;
}

void ProcessOneTouch(const PlatformTouch& touch, std::uint32_t frame)
{
    TouchTables& tables = Tables();
    if (touch.identity == 0 || tables.ignoredViews.count(touch.view) != 0)
        return;
    int index = FindSlot(tables, touch.identity, frame);
    if (index < 0)
        index = TakeFreeSlot(tables, touch.identity);
    if (index < 0)
    {
        ErrorString("Out of free touches!");
        return;
    }
    TouchSlot& slot = tables.slots[index];
    if (touch.phase == PlatformTouch::kBegan)
    {
        slot.lastEventTimestamp = touch.timestamp;
        ResetSlot(slot, touch.phase);
    }
    else if (slot.frameStamp < frame)
    {
        ResetSlot(slot, touch.phase);
    }
    else
    {
        MergePhase(slot, touch.phase);
    }
    UpdateSlot(slot, touch, frame);
}

bool EventReports(const PlatformTouch* all, int allCount, std::uint64_t touch)
{
    for (int i = 0; i < allCount; ++i)
        if (all[i].identity == touch)
            return true;
    return false;
}

void CancelUnreportedTouches(const PlatformTouch* all, int allCount)
{
    TouchTables& tables = Tables();
    for (std::uint32_t i = 0; i < tables.liveCount; ++i)
    {
        TouchSlot& slot = tables.slots[i];
        if (slot.touchObject == 0 || IsEnded(slot.touch.phase) || slot.deferredEndPhase != 0)
            continue;
        if (all == nullptr || !EventReports(all, allCount, slot.touchObject))
            slot.touch.phase = PlatformTouch::kCancelled;
    }
}
} // namespace

Vector2f ConvertTouchLocation(float x, float y, const TouchView& view)
{
    const IPhoneScreenState& screen = GetIPhoneScreenState();
    const float w = view.width > 0.0f ? view.width : 1.0f;
    const float h = view.height > 0.0f ? view.height : 1.0f;
    return Vector2f(float(screen.width) * (x / w), float(screen.height) * (1.0f - y / h));
}

void ProcessTouchEvent(const PlatformTouch* touches, int count, const PlatformTouch* all,
                       int allCount)
{
    TouchTables& tables = Tables();
    tables.settled = false;
    const std::uint32_t frame = tables.frameCounter;
    for (int i = 0; i < count; ++i)
        ProcessOneTouch(touches[i], frame);
    CancelUnreportedTouches(all, allCount);
}

void TouchesBeganEntry(const PlatformTouch* touches, int count, const PlatformTouch* all,
                       int allCount)
{
    ProcessTouchEvent(touches, count, all, allCount);
}

void TouchesMovedEntry(const PlatformTouch* touches, int count, const PlatformTouch* all,
                       int allCount)
{
    ProcessTouchEvent(touches, count, all, allCount);
}

void TouchesEndedEntry(const PlatformTouch* touches, int count, const PlatformTouch* all,
                       int allCount)
{
    ProcessTouchEvent(touches, count, all, allCount);
}

void TouchesCancelledEntry(const PlatformTouch* touches, int count, const PlatformTouch* all,
                           int allCount)
{
    ProcessTouchEvent(touches, count, all, allCount);
}

void SetViewTouchPolicy(const TouchView* view, int policy)
{
    TouchTables& tables = Tables();
    tables.convertedViews.erase(view);
    tables.ignoredViews.erase(view);
    if (policy == 1)
        tables.convertedViews.insert(view);
    else if (policy == 0)
        tables.ignoredViews.insert(view);
}

void SetViewTouchPolicyEntry(const TouchView* view, int policy)
{
    SetViewTouchPolicy(view, policy);
}

void SetTouchMainView(const TouchView* view)
{
    Tables().mainView = view;
}

const TouchView* GetTouchMainView()
{
    return Tables().mainView;
}

bool IsMultiTouchEnabled()
{
    return Tables().multiTouchEnabled;
}

void SetMultiTouchEnabled(bool enabled)
{
    Tables().multiTouchEnabled = enabled;
}

void ResetInput()
{
    Tables().frameCounter = 1;
    ResetTouchSlots();
    ClearAccelerationEvents();
}

// A touch whose publication changes nothing: stationary, without a deferred end or movement.
inline bool HoldsStill(const TouchSlot& slot)
{
    return slot.touch.phase == PlatformTouch::kStationary && slot.deferredEndPhase == 0 &&
           slot.touch.positionDelta.x == 0.0f && slot.touch.positionDelta.y == 0.0f;
}

void PublishTouches()
{
    TouchTables& tables = Tables();
    const std::uint32_t frame = tables.frameCounter;
    const std::uint32_t liveCount = tables.liveCount;
    TouchSlot* slots = tables.slots;
    TouchSlot* published = tables.published;
    std::uint32_t count = 0;
    std::uint32_t live = 0;
    if (tables.settled)
    {
        // No event since a publication that left every slot holding still: the snapshot is
        // the table as it stands, in one block.
        std::memcpy(static_cast<void*>(published), slots, liveCount * sizeof(TouchSlot));
        count = live = liveCount;
    }
    else
    {
        // One pass: a touch not updated in this frame takes its deferred end or becomes
        // stationary, every tracked touch is copied in slot order, and an ended one is freed
        // after its copy (it is published once as ended).
        bool settled = true;
        for (std::uint32_t i = 0; i < liveCount; ++i)
        {
            TouchSlot& slot = slots[i];
            if (slot.touchObject == 0)
            {
                settled = false;
                continue;
            }
            // The copy is taken before the slot is brought up to date, and the update is
            // written to both: a copy that read freshly stored fields would wait for those
            // stores.
            TouchSlot& out = published[count++];
            std::memcpy(static_cast<void*>(&out), &slot, sizeof(TouchSlot));
            if (slot.frameStamp < frame && !IsEnded(slot.touch.phase) && !HoldsStill(slot))
            {
                const std::int32_t phase = IsEnded(slot.deferredEndPhase)
                                               ? slot.deferredEndPhase
                                               : std::int32_t(PlatformTouch::kStationary);
                BringUpToDate(slot, phase, frame);
                BringUpToDate(out, phase, frame);
            }
            if (IsEnded(slot.touch.phase))
            {
                slot.touchObject = 0;
                settled = false;
            }
            else
            {
                live = i + 1;
                settled = settled && HoldsStill(slot);
            }
        }
        tables.settled = settled;
    }
    tables.publishedCount = count;
    tables.liveCount = live;
    ++tables.frameCounter;
    EmulateMouseWithTouches(0);
    if (const ShellServiceTable* shell = GetShellServices(); shell->pollGameControllers != nullptr)
        shell->pollGameControllers();
}

void ShutdownInput()
{
    ResetTouchSlots();
    ClearAccelerationEvents();
}

std::uint32_t GetTouchCount()
{
    return Tables().publishedCount;
}

bool GetTouch(std::uint32_t index, VeltaTouch& out)
{
    const TouchTables& tables = Tables();
    if (index >= tables.publishedCount)
        return false;
    out = tables.published[index].touch;
    return true;
}

std::uint32_t CountActiveTouches()
{
    const TouchTables& tables = Tables();
    std::uint32_t active = 0;
    for (std::uint32_t i = 0; i < tables.publishedCount; ++i)
    {
        const TouchSlot& slot = tables.published[i];
        if (slot.touchObject != 0 && !IsEnded(slot.touch.phase) &&
            slot.touch.type != PlatformTouch::kIndirect)
            ++active;
    }
    return active;
}

std::uint32_t GetLiveTouchCount()
{
    return Tables().liveCount;
}

std::uint32_t GetTouchFrameCounter()
{
    return Tables().frameCounter;
}

void SetJoystickAxis(std::int32_t joystick, std::int32_t axis, float value)
{
    if (InputManager* input = GetInputManagerInstance())
        input->SetJoystickPosition(joystick, axis, value);
}

void SetJoystickButton(std::int32_t keyCode, bool pressed)
{
    InputManager* input = GetInputManagerInstance();
    if (input != nullptr && keyCode >= 0 && keyCode < 570)
        input->SetKeyState(keyCode, pressed);
}

bool IsMousePresent()
{
    return false;
}

bool IsTouchPressureSupported()
{
    static const bool supported = ForceTouchAvailable() || StylusSupported();
    return supported;
}

void RecordAccelerationEvent(float x, float y, float z, double timestamp)
{
    AccelerationState& state = Acceleration();
    EngineMutexLock lock(state.mutex);
    if (state.writtenAtFrame != Tables().frameCounter)
        ClearAccelerationEvents();
    if (state.count < kMaxAccelerationEvents)
    {
        const float delta =
            state.latestTimestamp > 0.0 ? float(timestamp - state.latestTimestamp) : 0.0f;
        state.events[state.count++] = AccelerationEvent{x, y, z, delta};
    }
    state.latest[0] = x;
    state.latest[1] = y;
    state.latest[2] = z;
    state.latestTimestamp = timestamp;
    state.writtenAtFrame = Tables().frameCounter;
}

void ClearAccelerationEvents()
{
    AccelerationState& state = Acceleration();
    EngineMutexLock lock(state.mutex);
    state.count = 0;
    state.latest[0] = state.latest[1] = state.latest[2] = 0.0f;
}

int GetAccelerationEventCount()
{
    AccelerationState& state = Acceleration();
    EngineMutexLock lock(state.mutex);
    return state.count;
}

AccelerationEvent GetAccelerationEvent(int index)
{
    AccelerationState& state = Acceleration();
    EngineMutexLock lock(state.mutex);
    return index >= 0 && index < state.count ? state.events[index] : AccelerationEvent();
}

void GetLatestAcceleration(float out[3])
{
    AccelerationState& state = Acceleration();
    EngineMutexLock lock(state.mutex);
    out[0] = state.latest[0];
    out[1] = state.latest[1];
    out[2] = state.latest[2];
}

const DeviceMotionReadings& GetDeviceMotionReadings()
{
    return s_Motion;
}

void SetGyroRotationRate(int, float x, float y, float z)
{
    s_Motion.rotationRate[0] = x;
    s_Motion.rotationRate[1] = y;
    s_Motion.rotationRate[2] = z;
}

void SetGyroRotationRateUnbiased(int, float x, float y, float z)
{
    s_Motion.unbiasedRotationRate[0] = x;
    s_Motion.unbiasedRotationRate[1] = y;
    s_Motion.unbiasedRotationRate[2] = z;
}

void SetGravity(int, float x, float y, float z)
{
    s_Motion.gravity[0] = x;
    s_Motion.gravity[1] = y;
    s_Motion.gravity[2] = z;
}

void SetUserAcceleration(int, float x, float y, float z)
{
    s_Motion.userAcceleration[0] = x;
    s_Motion.userAcceleration[1] = y;
    s_Motion.userAcceleration[2] = z;
}

void SetAttitude(float x, float y, float z, float w)
{
    s_Motion.attitude[0] = x;
    s_Motion.attitude[1] = y;
    s_Motion.attitude[2] = z;
    s_Motion.attitude[3] = w;
}
