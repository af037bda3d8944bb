#include "Runtime/Camera/GUIElement.h"

#include <memory>

TypeRecord GUIElement::s_TypeRecord;

namespace
{
std::unique_ptr<GUIElementManager> s_Manager;
} // namespace

GUIElement::GUIElement(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

void GUIElement::AddToManager()
{
    if (s_Manager)
        s_Manager->QueueAdd(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    if (s_Manager)
        s_Manager->QueueRemove(GetInstanceID());
}

void GUIElementManager::ApplyPending()
{
    for (const Pending& operation : m_Pending)
    {
        if (operation.add)
            m_Registered.insert(operation.instanceId);
        else
            m_Registered.erase(operation.instanceId);
    }
    m_Pending.clear();
}

GUIElementManager* GetGUIElementManager()
{
    return s_Manager.get();
}

void CreateGUIElementManager()
{
    s_Manager = std::make_unique<GUIElementManager>();
}

void DestroyGUIElementManager()
{
    s_Manager.reset();
}
