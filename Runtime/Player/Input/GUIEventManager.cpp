#include "Runtime/Player/Input/GUIEventManager.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"

#include <utility>

namespace
{
StaticObjectHolder<GUIEventManager> s_GUIEventManager(kMemInput, 16, "GUIEventManager", "",
                                                      kStaticObjectCreateAtRuntimeInit);
}

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    m_Events.push_back(event);
}

bool GUIEventManager::GetNextEvent(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    out = std::move(m_Events.front());
    m_Events.pop_front();
    return true;
}

void GUIEventManager::PopFront()
{
    if (!m_Events.empty())
        m_Events.pop_front();
}

void GUIEventManager::Clear()
{
    m_Events.clear();
}

void GUIEventManager::RemoveEventAt(std::int32_t index)
{
    if (index < 0 || index >= GetEventCount())
        return;
    m_Events.erase(m_Events.begin() + index);
}

InputEvent* GUIEventManager::FindLastEventForDisplay(std::int32_t display)
{
    for (auto event = m_Events.rbegin(); event != m_Events.rend(); ++event)
    {
        if (event->display == display)
            return &*event;
    }
    return nullptr;
}

GUIEventManager* GetGUIEventManager()
{
    return s_GUIEventManager.Get();
}
