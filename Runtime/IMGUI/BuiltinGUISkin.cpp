#include "Runtime/IMGUI/BuiltinGUISkin.h"

#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixScript.h"

#include <cstdint>

namespace
{
constexpr const char* kBuiltinSkinName = "GameSkin/GameSkin.guiskin";
// The skin's script, a built-in resource of its own.
constexpr const char* kSkinScriptName = "GUISkin";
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
        // The script is loaded (and so bound to its class) before the skin, which takes its
        // class from it as it is read.
        if (builtins->FindInstanceId(QuenixBehaviour::s_TypeRecord, kBuiltinSkinName) != 0 &&
            builtins->Find(QuenixScript::s_TypeRecord, kSkinScriptName) != nullptr)
            if (Object* skin = builtins->Find(QuenixBehaviour::s_TypeRecord, kBuiltinSkinName))
                s_InstanceId = skin->GetInstanceID();
    }
    return s_InstanceId != 0 ? InstanceIdToObject(s_InstanceId) : nullptr;
}
