#include "ScriptApi/VeltaEngine/Sprites/DataUtility.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Sprite.h"

namespace VeltaEngine::Sprites
{
using Self = Quenix::Object*;

Vector4 DataUtility::GetInnerUV(const Quenix::Ref<Sprite>& sprite)
{
    return InternalCall<"VeltaEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV(VeltaEngine.Sprite,VeltaEngine.Vector4&)",
                        void(Self, Vector4*)>::InvokeReturningValue(sprite.Get());
}

Vector4 DataUtility::GetOuterUV(const Quenix::Ref<Sprite>& sprite)
{
    return InternalCall<"VeltaEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV(VeltaEngine.Sprite,VeltaEngine.Vector4&)",
                        void(Self, Vector4*)>::InvokeReturningValue(sprite.Get());
}

Vector4 DataUtility::GetPadding(const Quenix::Ref<Sprite>& sprite)
{
    return InternalCall<"VeltaEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding(VeltaEngine.Sprite,VeltaEngine.Vector4&)",
                        void(Self, Vector4*)>::InvokeReturningValue(sprite.Get());
}

Vector2 DataUtility::GetMinSize(const Quenix::Ref<Sprite>& sprite)
{
    return InternalCall<"VeltaEngine.Sprites.DataUtility::Internal_GetMinSize(VeltaEngine.Sprite,VeltaEngine.Vector2&)",
                        void(Self, Vector2*)>::InvokeReturningValue(sprite.Get());
}

const Quenix::ClassInfo& DataUtility::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<DataUtility>("VeltaEngine.Sprites", "DataUtility");
    return info;
}
} // namespace VeltaEngine::Sprites
