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
    static std::int32_t s_InstanceId = 0;
    if (s_InstanceId != 0)
        if (Object* found = InstanceIdToObject(s_InstanceId))
            return found;
    const BuiltinResourceManager* builtins = GetBuiltinResourceManager();
    if (builtins == nullptr || builtins->FindInstanceId(QuenixBehaviour::s_TypeRecord, kBuiltinSkinName) == 0)
        return nullptr;
    Object* skin = builtins->Find(QuenixBehaviour::s_TypeRecord, kBuiltinSkinName);
    s_InstanceId = skin != nullptr ? skin->GetInstanceID() : 0;
    return skin;
}
