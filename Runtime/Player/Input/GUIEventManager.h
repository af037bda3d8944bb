#pragma once

#include "Runtime/Player/Input/InputEvent.h"

#include <cstdint>
#include <deque>

// The queue of input events that the platform input produces during a frame and the
// immediate-mode GUI and the script-side event API consume in the same frame; the player loop
// empties it at the end of every frame. Main thread only.
class GUIEventManager
{
public:
    void QueueEvent(const InputEvent& event);
    // False (and `out` untouched) when the queue is empty; otherwise moves the front event
    // into `out`.
    bool GetNextEvent(InputEvent& out);
    void PopFront();
    void Clear();

    std::int32_t GetEventCount() const { return static_cast<std::int32_t>(m_Events.size()); }
    // 0 is the front. The index must be below the count.
    InputEvent& GetEventAt(std::int32_t index) { return m_Events[std::size_t(index)]; }
    // The events behind it close up; an index out of range is ignored.
    void RemoveEventAt(std::int32_t index);
    // The queued event nearest the back whose display index is `display`, or null.
    InputEvent* FindLastEventForDisplay(std::int32_t display);

private:
    std::deque<InputEvent> m_Events;
};

// The process-wide queue: created by the engine's start-up, destroyed at its shutdown; null
// outside that span.
GUIEventManager* GetGUIEventManager();
