#include "Runtime/IMGUI/BuiltinGUISkin.h"

#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Quenix/QuenixBehaviour.h"

#include <cstdint>

namespace
{
constexpr const char* kBuiltinSkinName = "GameSkin/GameSkin.guiskin";
} // namespace

Object* GetBuiltinGUISkin(int)
{
    // The built-in resources of a run do not change: a skin missing from them is looked for
    // (and reported) once.
    static std::int32_t s_InstanceId = 0;
    static const BuiltinResourceManager* s_Searched = nullptr;
    const BuiltinResourceManager* builtins = GetBuiltinResourceManager();
    if (builtins == nullptr || !builtins->IsRegistered())
        return nullptr;
    if (s_Searched != builtins)
    {
        s_Searched = builtins;
        s_InstanceId = 0;
        if (builtins->FindInstanceId(QuenixBehaviour::s_TypeRecord, kBuiltinSkinName) != 0)
            if (Object* skin = builtins->Find(QuenixBehaviour::s_TypeRecord, kBuiltinSkinName))
                s_InstanceId = skin->GetInstanceID();
    }
    return s_InstanceId != 0 ? InstanceIdToObject(s_InstanceId) : nullptr;
}
