#include "Runtime/Objects/Scenes/VeltaScene.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/GarbageCollectorMarkingState.h"

#include <cstring>
#include <new>

basic_string SceneNameFromPath(const char* path)
{
    const char* begin = path != nullptr ? path : "";
    const char* slash = std::strrchr(begin, '/');
    const char* start = slash != nullptr ? slash + 1 : begin;
    const char* dot = std::strrchr(start, '.');
    const char* end = dot != nullptr ? dot : start + std::strlen(start);
    return basic_string(start, static_cast<std::size_t>(end - start), kMemSceneManager);
}

VeltaScene* VeltaScene::Create(MemLabelIdentifier label, const char* path,
                               const char* sharedAssetsFile, std::int32_t buildIndex,
                               const SceneIdentifier& identifier)
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemSceneManager, sizeof(VeltaScene), alignof(VeltaScene));
    return new (memory) VeltaScene(label, path, sharedAssetsFile, buildIndex, identifier);
}

VeltaScene::VeltaScene(MemLabelIdentifier label, const char* path, const char* sharedAssetsFile,
                       std::int32_t buildIndex, const SceneIdentifier& identifier)
    : m_Handle(AllocateRuntimeInstanceId()), m_MemLabel(label),
      m_Path(basic_string::FromCStringWithLabel(path != nullptr ? path : "", label)),
      m_Name(SceneNameFromPath(path)),
      m_SharedAssetsFile(basic_string::FromCStringWithLabel(
          sharedAssetsFile != nullptr ? sharedAssetsFile : "", label)),
      m_Identifier(identifier), m_BuildIndex(buildIndex), m_LoadState(kNotLoaded)
{
}

VeltaScene::~VeltaScene()
{
    // Roots that outlive their scene must not keep pointing at it.
    UnlinkAllRoots();
}

void VeltaScene::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    this->~VeltaScene();
    LabelFree(this, kMemSceneManager);
}

void VeltaScene::AddRoot(Transform& transform)
{
    if (transform.IsInSceneRootList())
        return;
    m_Roots.PushFront(transform.GetSceneRootLink());
    transform.SetSceneInternal(this);
}

void VeltaScene::RemoveRoot(Transform& transform)
{
    transform.GetSceneRootLink().Unlink();
    transform.SetSceneInternal(nullptr);
}

void VeltaScene::MoveRootsToFrontOf(VeltaScene& destination)
{
    if (&destination == this)
        return;
    for (SceneRootLink* link = m_Roots.First(); link != m_Roots.End(); link = link->next)
        link->transform->SetSceneInternal(&destination);
    destination.m_Roots.SpliceFront(m_Roots);
}

void VeltaScene::DestroyRoots()
{
    while (!m_Roots.IsEmpty())
    {
        Transform& root = *m_Roots.Last()->transform;
        const std::size_t before = m_Roots.Count();
        DestroyObjectChecked(root.GetGameObject(), false);
        // A refused destruction (or a root without a game object) would keep the loop going
        // for ever: such a root is taken out of the list and stays alive.
        if (m_Roots.Count() == before && root.IsInSceneRootList() && root.GetScene() == this)
            RemoveRoot(root);
    }
}

void VeltaScene::UnlinkAllRoots()
{
    while (!m_Roots.IsEmpty())
        RemoveRoot(*m_Roots.First()->transform);
}

Object* VeltaScene::GetLevelManager(int slot) const
{
    const int kind = slot - kFirstLevelManagerSlot;
    if (kind < 0 || kind >= kLevelManagerCount)
        return nullptr;
    return InstanceIdToObject(m_LevelManagers[kind]);
}

void VeltaScene::CollectLevelManagers(Object* const* loadedObjects, std::size_t count)
{
    const ManagerSlotTable& table = GetManagerSlotTable();
    for (int kind = 0; kind < kLevelManagerCount; ++kind)
    {
        m_LevelManagers[kind] = 0;
        const TypeRecord* record = table.typeRecords[kFirstLevelManagerSlot + kind];
        if (record == nullptr)
            continue;
        bool found = false;
        for (std::size_t i = 0; i < count; ++i)
        {
            Object* object = loadedObjects[i];
            if (object == nullptr || object->GetTypeRecord() != record)
                continue;
            if (found)
            {
                ErrorString(
                    FormatString("Multiple managers are loaded of type: %s", record->className)
                        .c_str());
                continue;
            }
            found = true;
            if (object->Is<LevelGameManager>())
                m_LevelManagers[kind] = object->GetInstanceID();
        }
        if (m_LevelManagers[kind] != 0)
            continue;
        Object* created = ProduceObject(*record, 0, kMemBaseObject, kCreateObjectDefault);
        if (created == nullptr)
            continue;
        created->ResetToDefaults();
        created->ActivateAfterLoad(kAwakeCreatedOrReset);
        created->SetName(record->className);
        m_LevelManagers[kind] = created->GetInstanceID();
    }
}

void VeltaScene::ActivateLevelManagers() const
{
    for (int kind = 0; kind < kLevelManagerCount; ++kind)
    {
        Object* manager = InstanceIdToObject(m_LevelManagers[kind]);
        if (manager != nullptr && manager->Is<GameManager>())
            SetManagerInSlot(kFirstLevelManagerSlot + kind, static_cast<GameManager*>(manager));
    }
}

void VeltaScene::DestroyLevelManagers()
{
    for (std::int32_t& instanceId : m_LevelManagers)
    {
        DestroyObjectChecked(InstanceIdToObject(instanceId), false);
        instanceId = 0;
    }
}

void VeltaScene::MarkLevelManagersInUse(GarbageCollectorMarkingState& collector) const
{
    for (std::int32_t instanceId : m_LevelManagers)
        UnusedAssetMark(instanceId, collector);
}
