#include "ScriptApi/VeltaEngine/SceneManagement/Scene.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Object.h"

namespace VeltaEngine::SceneManagement
{
bool Scene::Equals(const Quenix::Ref<Quenix::Object>& other) const
{
    if (other.Get() == nullptr || other.Get()->GetClass() != &StaticClass())
        return false;
    return Quenix::Unbox<Scene>(other).sceneHandle == sceneHandle;
}

const Quenix::ClassInfo& Scene::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&Scene::sceneHandle, "m_Handle", kFieldPrivate)};
    static const ClassInfo info = DescribeClass<Scene>("VeltaEngine.SceneManagement", "Scene", fields);
    return info;
}

const Quenix::ClassInfo& QuenixDescribeEnum(LoadSceneMode)
{
    static const Quenix::EnumValueInfo values[] = {{"Single", 0}, {"Alongside", 1}};
    static const Quenix::ClassInfo info =
        Quenix::DescribeEnum<LoadSceneMode>("VeltaEngine.SceneManagement", "LoadSceneMode", values);
    return info;
}
} // namespace VeltaEngine::SceneManagement
