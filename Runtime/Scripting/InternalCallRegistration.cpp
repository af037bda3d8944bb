#include "Runtime/Scripting/InternalCallRegistration.h"

#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"

#include <array>

namespace
{
// One entry per family, in the order of InternalCallFamily: the family's registration
// (&RegisterMathsInternalCalls, ...) once the family is written, null while it is open.
constexpr std::array<InternalCallFamilyRegistration, kInternalCallFamilyCount> kRegistrations = {
    &RegisterInvocationInternalCalls,
    &RegisterObjectInternalCalls,
    &RegisterBehaviourInternalCalls,
    &RegisterAnimationInternalCalls,
    &RegisterAnimatorInternalCalls,
    &RegisterPlayableInternalCalls,
    &RegisterAudioInternalCalls,
    &RegisterAnimationCurveInternalCalls,
    &RegisterGUIInternalCalls,
    &RegisterGUIStyleInternalCalls,
    &RegisterCameraInternalCalls,
    &RegisterRendererInternalCalls,
    &RegisterGraphicsInternalCalls,
    &RegisterMathsInternalCalls,
    &RegisterMaterialInternalCalls,
    &RegisterTextureInternalCalls,
    &RegisterMeshInternalCalls,
    &RegisterSpriteInternalCalls,
    &RegisterCanvasInternalCalls,
    &RegisterFontInternalCalls,
    &RegisterCanvasRendererInternalCalls,
    &RegisterApplicationInternalCalls,
    &RegisterInputInternalCalls,
    &RegisterWebInternalCalls,
    &RegisterWebAudioClipInternalCalls,
    &RegisterLoadingInternalCalls,
    &RegisterNotificationInternalCalls,
    &RegisterDebugAndTerrainInternalCalls,
    &RegisterGameObjectInternalCalls,
    &RegisterTransformInternalCalls,
    &RegisterPhysicsInternalCalls,
};
} // namespace

InternalCallFamilyRegistration RegistrationOfInternalCallFamily(InternalCallFamily family)
{
    const auto index = static_cast<std::size_t>(family);
    return index < kRegistrations.size() ? kRegistrations[index] : nullptr;
}

void RegisterAllInternalCalls()
{
    for (InternalCallFamilyRegistration registration : kRegistrations)
    {
        if (registration != nullptr)
            registration();
    }
}
