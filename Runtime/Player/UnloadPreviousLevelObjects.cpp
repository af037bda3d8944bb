#include "Runtime/Player/UnloadPreviousLevelObjects.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Web/TimeSinceStartup.h"

namespace
{
// Object flag bit 15, hide-flag bit 2.
constexpr std::uint32_t kHideFlagKept = 1u << (15 - Object::kHideFlagsShift);

Object* FindLoaded(std::int32_t instanceId)
{
    const InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr ? map->Find(instanceId) : nullptr;
}

bool IsRoot(const GameObject& gameObject)
{
    const Transform* transform = gameObject.QueryComponent<Transform>();
    return transform == nullptr || transform->GetParent() == nullptr;
}
} // namespace

void CollectLevelGameObjectIds(std::vector<std::int32_t>& out)
{
    std::vector<Object*> gameObjects;
    CollectObjectsOfTypeRecord(GameObject::s_TypeRecord, gameObjects, true);
    for (const Object* object : gameObjects)
        if (!object->IsPersistent() && (object->GetHideFlags() & kHideFlagKept) == 0)
            out.push_back(object->GetInstanceID());
}

void DestroyLiveRootGameObjects(const std::vector<std::int32_t>& ids)
{
    for (std::int32_t id : ids)
    {
        Object* object = FindLoaded(id);
        if (object != nullptr && object->Is<GameObject>() &&
            IsRoot(*static_cast<GameObject*>(object)))
            DestroyObjectChecked(object, true);
    }
}

void DestroyLiveObjects(const std::vector<std::int32_t>& ids)
{
    for (std::int32_t id : ids)
        if (Object* object = FindLoaded(id))
            DestroyObjectChecked(object, true);
}

void UnloadPreviousLevelObjects()
{
    const double start = GetTimeSinceStartup();
    std::vector<std::int32_t> ids;
    CollectLevelGameObjectIds(ids);
    DestroyLiveRootGameObjects(ids);
    DestroyLiveObjects(ids);
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManager())
        scenes->ForgetLoadedScenes();
    GetGlobalCallbacks().sceneObjectsUnloaded.Invoke();
    PrintfToConsole("UnloadTime: %f ms\n", (GetTimeSinceStartup() - start) * 1000.0);
}
