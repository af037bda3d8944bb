#include "Runtime/Quenix/QuenixBehaviour.h"

#include "Platform/Quenix/Reflection.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Quenix/ScriptMethodSlots.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
bool ClassCarries(const ScriptingClass* scriptClass, const ScriptingClass* attribute)
{
    return scriptClass != nullptr && attribute != nullptr &&
           Quenix::ClassHasAttribute(scriptClass, attribute);
}
} // namespace

ImageFilter QuenixBehaviour::MakeImageFilter()
{
    ImageFilter filter;
    if (GetInstance() == nullptr || CachedMethod(kSlotOnRenderImage) == nullptr)
        return filter;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    filter.behaviour = this;
    filter.callback = &QuenixBehaviour::RenderImageFilter;
    filter.opaque = ClassCarries(GetScriptClass(), core.imageEffectOpaque);
    filter.transformsToLDR = ClassCarries(GetScriptClass(), core.imageEffectTransformsToLDR);
    return filter;
}

namespace
{
// The camera whose filter the behaviour is: none without an "OnRenderImage" method.
Camera* FilteredCameraOf(QuenixBehaviour& behaviour)
{
    if (behaviour.GetInstance() == nullptr || behaviour.CachedMethod(kSlotOnRenderImage) == nullptr)
        return nullptr;
    const GameObject* gameObject = behaviour.GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}
} // namespace

void QuenixBehaviour::RegisterImageFilter()
{
    Camera* camera = FilteredCameraOf(*this);
    if (camera == nullptr)
        return;
    const ImageFilter filter = MakeImageFilter();
    if (filter.callback != nullptr)
        camera->AddImageFilter(filter);
}

void QuenixBehaviour::UnregisterImageFilter()
{
    if (Camera* camera = FilteredCameraOf(*this))
        camera->RemoveImageFilter(this);
}

void QuenixBehaviour::RenderImageFilter(Object* behaviour, RenderTexture* source,
                                        RenderTexture* destination)
{
    if (behaviour == nullptr || !behaviour->IsDerivedFrom(s_TypeRecord))
        return;
    auto& self = *static_cast<QuenixBehaviour*>(behaviour);
    if (self.IsStateMachineBehaviour() || self.GetInstance() == nullptr)
        return;
    self.CallStartOnce();
    const ScriptingMethod* method = self.CachedMethod(kSlotOnRenderImage);
    if (method == nullptr || !self.IsInstanceAlive())
        return;
    ManagedInvocation invocation = ManagedInvocation::ForTargetAndMethod(self.GetInstance(), method);
    invocation.SetInstanceId(self.GetInstanceID());
    invocation.AddObject(source != nullptr ? GetOrCreateManagedWrapper(source) : nullptr);
    invocation.AddObject(destination != nullptr ? GetOrCreateManagedWrapper(destination) : nullptr);
    ScriptingObjectPtr exception;
    invocation.InvokeChecked(&exception);
}
