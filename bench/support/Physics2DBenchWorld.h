#pragma once

// The object model with the engine's and the 2D physics classes started, the 2D module's
// manager and its settings in their slot, for the 2D physics benchmarks; game objects with 2D
// components made on it.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

inline Physics2DSettings* StartPhysics2DBenchWorld()
{
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterPhysics2DClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    GetTypeRegistry()->InitializeAllClasses();
    GetMessageHandlerRegistry().BuildHandledBits();
    InitializePhysics2DModuleInterface();
    auto* settings = static_cast<Physics2DSettings*>(
        ProduceObject(Physics2DSettings::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    settings->ResetToDefaults();
    SetManagerInSlot(kPhysics2DSettingsSlot, settings);
    settings->ActivateAfterLoad(0);
    return settings;
}

// An inactive game object with a transform and the named components, placed at `position`;
// the caller sets the components up and activates it.
inline GameObject& MakePhysics2DBenchObject(const Vector3f& position, const char* first,
                                            const char* second = nullptr)
{
    GameObject* gameObject = CreateGameObjectWithHideFlags("Bench", false, 0, "Transform", first,
                                                           second, nullptr);
    static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(position);
    return *gameObject;
}
