#include "Runtime/Objects/Transform/RectTransformClassRegistration.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/RectTransformPropertyBinding.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"

#include <new>

namespace UI
{
namespace
{
RectTransformPropertyBinding* s_PropertyBinding = nullptr;

void HandleTransformChanged(Object* receiver, std::int32_t, MessageData& data)
{
    static_cast<RectTransform*>(receiver)->OnTransformChanged(data.GetData<std::int32_t>());
}
} // namespace

void RectTransform::InitializeClass()
{
    RegisterRenamedField("RectTransform", "m_Position", "m_AnchoredPosition");
    GetMessageHandlerRegistry().RegisterHandler(
        s_TypeRecord, kOnTransformChanged, &HandleTransformChanged, &MessageParameterTypes::Int);
    IAnimation* animation = GetIAnimationInterface();
    if (animation == nullptr || s_PropertyBinding != nullptr)
        return;
    void* memory =
        LabelAllocate(sizeof(RectTransformPropertyBinding), alignof(RectTransformPropertyBinding),
                      kMemAnimation, kAllocateOptionNone, __FILE__, __LINE__);
    s_PropertyBinding = new (memory) RectTransformPropertyBinding();
    animation->RegisterBinding(s_TypeRecord, RectTransformPropertyBinding::kBindingKind,
                               s_PropertyBinding);
}

void RectTransform::CleanupClass()
{
    if (s_PropertyBinding == nullptr)
        return;
    s_PropertyBinding->~RectTransformPropertyBinding();
    LabelFree(s_PropertyBinding, kMemAnimation);
    s_PropertyBinding = nullptr;
}
} // namespace UI
