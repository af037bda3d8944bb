#include "ScriptApi/VeltaEngine/Resources.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/AsyncOperation.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using Quenix::Ref;
using ObjectArray = Quenix::Array<Ref<VeltaEngine::Object>>;

Ref<VeltaEngine::Object> Resources::Load(const Quenix::String& path, Quenix::Object* type)
{
    Ref<Quenix::Object> loaded = InternalCall<"VeltaEngine.Resources::Load(System.String,System.Type)",
                                              Ref<Quenix::Object>(Quenix::Object*, Quenix::Object*)>::Invoke(path.Get(),
                                                                                                             type);
    return Ref<VeltaEngine::Object>(static_cast<VeltaEngine::Object*>(loaded.Get()));
}

Ref<VeltaEngine::Object> Resources::Load(const Quenix::String& path)
{
    return Load(path, TypeObjectOf<VeltaEngine::Object>());
}

ObjectArray Resources::LoadAll(const Quenix::String& path, Quenix::Object* type)
{
    return AsObjectArray(InternalCall<"VeltaEngine.Resources::LoadAll(System.String,System.Type)",
                                      Ref<Quenix::Object>(Quenix::Object*, Quenix::Object*)>::Invoke(path.Get(), type));
}

ObjectArray Resources::LoadAll(const Quenix::String& path)
{
    return LoadAll(path, TypeObjectOf<VeltaEngine::Object>());
}

Ref<VeltaEngine::Object> Resources::GetBuiltinResource(Quenix::Object* type, const Quenix::String& path)
{
    Ref<Quenix::Object> found = InternalCall<"VeltaEngine.Resources::GetBuiltinResource(System.Type,System.String)",
                                             Ref<Quenix::Object>(Quenix::Object*, Quenix::Object*)>::Invoke(type,
                                                                                                            path.Get());
    return Ref<VeltaEngine::Object>(static_cast<VeltaEngine::Object*>(found.Get()));
}

ObjectArray Resources::FindObjectsOfTypeAll(Quenix::Object* type)
{
    return AsObjectArray(InternalCall<"VeltaEngine.Resources::FindObjectsOfTypeAll(System.Type)",
                                      Ref<Quenix::Object>(Quenix::Object*)>::Invoke(type));
}

Ref<AsyncOperation> Resources::UnloadUnusedAssets()
{
    Ref<Quenix::Object> operation =
        InternalCall<"VeltaEngine.Resources::UnloadUnusedAssets()", Ref<Quenix::Object>()>::Invoke();
    return Ref<AsyncOperation>(static_cast<AsyncOperation*>(operation.Get()));
}

const Quenix::ClassInfo& Resources::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Resources>("VeltaEngine", "Resources");
    return info;
}
} // namespace VeltaEngine
