#include "Platform/iOS/PlatformTestInput.h"

#include "Platform/iOS/GameControllers.h"
#include "Platform/iOS/PlatformEvent.h"

#include <deque>

namespace
{
std::deque<PlatformEvent> s_Injected;
std::function<void(long)> s_TickScript;
long s_Ticks = 0;

PlatformEvent Event(PlatformEvent::Kind kind)
{
    PlatformEvent event;
    event.kind = kind;
    return event;
}
} // namespace

namespace PlatformTestInput
{
void Inject(const PlatformEvent& event)
{
    s_Injected.push_back(event);
}

void InjectTouch(std::uint64_t identity, std::int32_t phase, float x, float y,
                 std::int32_t tapCount, double timestamp)
{
    PlatformEvent event = Event(PlatformEvent::kTouch);
    event.touchIdentity = identity;
    event.touchPhase = phase;
    event.x = x;
    event.y = y;
    event.tapCount = tapCount;
    event.timestamp = timestamp;
    Inject(event);
}

void InjectAcceleration(float x, float y, float z, double timestamp)
{
    PlatformEvent event = Event(PlatformEvent::kAcceleration);
    event.x = x;
    event.y = y;
    event.z = z;
    event.timestamp = timestamp;
    Inject(event);
}

void InjectGyroscope(float x, float y, float z)
{
    PlatformEvent event = Event(PlatformEvent::kGyroscope);
    event.x = x;
    event.y = y;
    event.z = z;
    Inject(event);
}

void InjectLifecycle(std::int32_t kind)
{
    Inject(Event(PlatformEvent::Kind(kind)));
}

void InjectKeyboardText(const std::string& text)
{
    PlatformEvent event = Event(PlatformEvent::kKeyboardText);
    event.text = text;
    Inject(event);
}

void InjectKeyboardDeleteBackward()
{
    Inject(Event(PlatformEvent::kKeyboardDeleteBackward));
}

void InjectKeyboardSelection(std::int32_t start, std::int32_t length)
{
    PlatformEvent event = Event(PlatformEvent::kKeyboardSelection);
    event.selectionStart = start;
    event.selectionLength = length;
    Inject(event);
}

void InjectKeyboardDone()
{
    Inject(Event(PlatformEvent::kKeyboardDone));
}

void InjectKeyboardCancel()
{
    Inject(Event(PlatformEvent::kKeyboardCancel));
}

void InjectKeyboardFrame(float x, float y, float width, float height)
{
    PlatformEvent event = Event(PlatformEvent::kKeyboardFrameChanged);
    event.x = x;
    event.y = y;
    event.width = width;
    event.height = height;
    Inject(event);
}

void InjectDeviceRotation(std::int32_t orientation)
{
    PlatformEvent event = Event(PlatformEvent::kDeviceRotated);
    event.orientation = orientation;
    Inject(event);
}

void InjectResize(int width, int height)
{
    PlatformEvent event = Event(PlatformEvent::kWindowResized);
    event.x = float(width);
    event.y = float(height);
    Inject(event);
}

void InjectOpenUrl(const std::string& url)
{
    PlatformEvent event = Event(PlatformEvent::kOpenUrl);
    event.text = url;
    Inject(event);
}

void ConnectGameController(const GameControllerState& state)
{
    ConnectTestGameController(state);
}

void DisconnectGameControllers()
{
    DisconnectTestGameControllers();
}

void SetTickScript(std::function<void(long tick)> script)
{
    s_TickScript = std::move(script);
    s_Ticks = 0;
}

void Reset()
{
    s_Injected.clear();
    s_TickScript = nullptr;
    s_Ticks = 0;
    DisconnectTestGameControllers();
}

void DrainInto(void (*post)(const PlatformEvent& event))
{
    while (!s_Injected.empty())
    {
        const PlatformEvent event = s_Injected.front();
        s_Injected.pop_front();
        post(event);
    }
}

void RunTickScript()
{
    if (s_TickScript)
        s_TickScript(s_Ticks);
    ++s_Ticks;
}
} // namespace PlatformTestInput
