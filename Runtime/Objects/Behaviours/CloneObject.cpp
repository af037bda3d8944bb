#include "Runtime/Objects/Behaviours/CloneObject.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ScriptComponentHooks.h"
#include "Runtime/Objects/Behaviours/BlockMemoryCacheWriter.h"
#include "Runtime/Objects/Behaviours/CloneRemapTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/AwakeFromLoadQueue.h"
#include "Runtime/Storage/Cache/MemoryCacherReadBlocks.h"

#include <cstddef>
#include <string>

namespace
{
constexpr TransferFlags kCloneWriteFlags = kTransferSkipObjectReferences;
constexpr TransferFlags kCloneReadFlags = 0x10004080;
constexpr TransferFlags kCloneRemapFlags = 0x4080;

// Scratch storage that lives on the stack up to kInline elements, else in temporary memory.
template <class T, std::size_t kInline>
class ScratchArray
{
public:
    explicit ScratchArray(std::size_t count)
        : m_Data(count <= kInline ? m_Inline
                                  : static_cast<T*>(VELTA_MALLOC_ALIGNED(
                                        kMemTempAlloc, count * sizeof(T), alignof(T))))
    {
    }
    ~ScratchArray()
    {
        if (m_Data != m_Inline)
            LabelFree(m_Data, kMemTempAlloc);
    }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    T* data() { return m_Data; }
    T& operator[](std::size_t index) { return m_Data[index]; }

private:
    T m_Inline[kInline];
    T* m_Data;
};

class ObjectMapLock
{
public:
    ObjectMapLock() { LockObjectMap(); }
    ~ObjectMapLock() { UnlockObjectMap(); }
    ObjectMapLock(const ObjectMapLock&) = delete;
    ObjectMapLock& operator=(const ObjectMapLock&) = delete;
};

Transform* AsTransform(Velta::Component* component)
{
    return component != nullptr && component->Is<Transform>() ? static_cast<Transform*>(component)
                                                              : nullptr;
}

GameObject* GameObjectOf(Object& object)
{
    if (object.Is<GameObject>())
        return static_cast<GameObject*>(&object);
    if (object.Is<Velta::Component>())
        return static_cast<Velta::Component&>(object).GetGameObject();
    return nullptr;
}

// The transform of a game object, of a component's game object, or null.
Transform* HierarchyTransformOf(Object& object)
{
    GameObject* gameObject = GameObjectOf(object);
    return gameObject != nullptr ? AsTransform(gameObject->QueryTransform()) : nullptr;
}

bool IsExactly(const Object& object, const TypeRecord& record)
{
    return object.GetTypeRecord() == &record;
}

// A copy of the game object with a copy of every component; answers the copy of
// sourceTransform among them (null when it is not one of them).
Transform* ProduceGameObjectCopy(GameObject& sourceObject, const Transform* sourceTransform,
                                 CloneRemapTable& table)
{
    auto* copyObject = static_cast<GameObject*>(
        ProduceObject(GameObject::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefaultNoLock));
    table.Append(sourceObject.GetInstanceID(), copyObject->GetInstanceID());
    copyObject->CopyLayerTagActiveAndName(sourceObject);
    Transform* copyTransform = nullptr;
    for (std::size_t i = 0; i < sourceObject.GetComponentCount(); ++i)
    {
        Velta::Component* component = sourceObject.GetComponentPairAt(i).component;
        if (component == nullptr)
            continue;
        Object* copy = ProduceClone(*component);
        if (copy == nullptr)
            continue;
        copyObject->AppendComponentPairRaw(static_cast<Velta::Component&>(*copy));
        table.Append(component->GetInstanceID(), copy->GetInstanceID());
        if (component == sourceTransform)
            copyTransform = static_cast<Transform*>(copy);
    }
    return copyTransform;
}

// The copy of one transform of a cloned tree, with its game object and components when it has
// one.
Transform* ProduceNodeCopy(Transform& sourceTransform, CloneRemapTable& table)
{
    if (GameObject* sourceObject = sourceTransform.GetGameObject())
        return ProduceGameObjectCopy(*sourceObject, &sourceTransform, table);
    Object* copy = ProduceClone(sourceTransform);
    table.Append(sourceTransform.GetInstanceID(), copy->GetInstanceID());
    return static_cast<Transform*>(copy);
}

void CopySerializedData(Object& source, Object& copy, BlockMemoryCacheWriter& writer,
                        RemapFunctorTempRemapTable& remapper)
{
    StreamWriteTransfer write(kCloneWriteFlags);
    write.GetCachedWriter().InitWrite(writer);
    source.TransferWrite(write);
    write.GetCachedWriter().CompleteWriting();

    MemoryCacherReadBlocks blocks(writer.Blocks(), writer.FileLength(),
                                  BlockMemoryCacheWriter::kBlockSize);
    StreamReadTransfer read(kCloneReadFlags, copy.AllocationLabel());
    read.GetCachedReader().InitRead(blocks, 0, writer.FileLength());
    copy.TransferRead(read);
    read.GetCachedReader().EndRead();

    ReferenceRemapTransfer remap(kCloneRemapFlags, true);
    remap.SetGenerateIDFunctor(&remapper);
    copy.TransferRemapReferences(remap);
}

void NameClone(Object& copy)
{
    const std::string name = std::string(copy.GetName()) + "(Clone)";
    copy.SetName(name.c_str());
}

void SendChildrenChanged(Transform& parent)
{
    if (GameObject* gameObject = parent.GetGameObject())
    {
        MessageData data;
        gameObject->SendMessageToComponents(kOnTransformChildrenChanged, data);
    }
}

Object* FinishClone(Object& source, Transform* parent, bool worldPositionStays)
{
    CloneRemapTable table(kMemTempAlloc);
    Object* copy = CloneObjectImpl(source, parent, table);
    if (copy == nullptr)
        return nullptr;
    NameClone(*copy);
    if (parent != nullptr && worldPositionStays)
        KeepWorldPose(source, *copy);
    copy = AwakeClonedObjects(*copy, table);
    if (parent != nullptr)
        SendChildrenChanged(*parent);
    return copy;
}

Object* FinishInstantiate(Object& source, Transform* parent, const Vector3f& position,
                          const Quaternionf& rotation)
{
    CloneRemapTable table(kMemTempAlloc);
    Object* copy = InstantiateObjectImpl(source, parent, position, rotation, table);
    if (copy == nullptr)
        return nullptr;
    copy = AwakeClonedObjects(*copy, table);
    if (parent != nullptr)
        SendChildrenChanged(*parent);
    return copy;
}
} // namespace

Object* ProduceClone(Object& source)
{
    Object* copy = ProduceObject(*source.GetTypeRecord(), 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    // A script behaviour's copy is bound to its source's script before any data is copied, so
    // that the copied fields land in an instance of the right class.
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    if (copy != nullptr && hooks.bindCloneToSource != nullptr && IsScriptComponent(source))
        hooks.bindCloneToSource(*copy, source);
    return copy;
}

void CloneTransformHierarchy(Transform& root, Transform* parent, CloneRemapTable& table)
{
    root.EnsureHierarchy();
    const std::uint32_t count = root.GetHierarchy()->subtreeSizes[root.GetNodeIndex()];

    TransformHierarchy* store = nullptr;
    std::int32_t insertAfter = -1;
    TransformHierarchy::NodeRun run{0, static_cast<std::int32_t>(count) - 1};
    if (parent != nullptr)
    {
        parent->EnsureHierarchy();
        const std::uint32_t needed = count + parent->GetHierarchy()->subtreeSizes[0];
        if (parent->GetHierarchy()->capacity < needed)
            parent->ResizeHierarchy(2 * needed);
        // Resizing may have moved the source too, when it lives in the parent's tree.
        store = parent->GetHierarchy();
        insertAfter = parent->LastDescendantIndex();
        run = TransformHierarchy::CopySubtreeIntoFreeNodes(*root.GetHierarchy(),
                                                           root.GetNodeIndex(), *store, 0, false);
    }
    else
    {
        store = TransformHierarchy::Create(count);
        TransformHierarchy::CopySubtree(*root.GetHierarchy(), root.GetNodeIndex(), *store, 0,
                                        false);
    }

    const TransformHierarchy& source = *root.GetHierarchy();
    ScratchArray<Transform*, 249> sourceTransforms(store->capacity);
    ScratchArray<std::int32_t, 499> sourceToStoreNode(source.capacity);
    for (std::int32_t node = run.first; node >= 0; node = store->next[node])
    {
        Transform& sourceTransform = *store->transforms[node];
        const std::int32_t sourceNode = sourceTransform.GetNodeIndex();
        sourceTransforms[node] = &sourceTransform;
        sourceToStoreNode[sourceNode] = node;
        if (node == run.first)
            store->parentIndices[node] = parent != nullptr ? parent->GetNodeIndex() : -1;
        else
            store->parentIndices[node] = sourceToStoreNode[source.parentIndices[sourceNode]];
        store->transforms[node] = ProduceNodeCopy(sourceTransform, table);
    }
    TransformHierarchy::RebindTransforms(*store, sourceTransforms.data(), sourceToStoreNode.data(),
                                         run.first);
    if (parent == nullptr)
        return;
    parent->AppendChildInternal(*store->transforms[run.first]);
    TransformHierarchy::LinkAfter(*store, insertAfter, run.first, run.last);
    TransformHierarchy::AddToSubtreeSizes(*store, parent->GetNodeIndex(),
                                          static_cast<std::int32_t>(count));
}

void CollectAndProduceClones(Object& source, Transform* parent, CloneRemapTable& table)
{
    {
        ObjectMapLock lock;
        if (Transform* root = HierarchyTransformOf(source))
        {
            CloneTransformHierarchy(*root, parent, table);
        }
        else if (GameObject* gameObject = GameObjectOf(source))
        {
            // A game object without a transform has no hierarchy: it is copied with its
            // components.
            ProduceGameObjectCopy(*gameObject, nullptr, table);
        }
        else if (Object* copy = ProduceClone(source))
        {
            table.Append(source.GetInstanceID(), copy->GetInstanceID());
        }
    }
    table.Sort();
}

Object* CloneObjectImpl(Object& source, Transform* parent, CloneRemapTable& table)
{
    CollectAndProduceClones(source, parent, table);
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    RemapFunctorTempRemapTable remapper(table);
    for (const CloneRemapTable::Pair& pair : table)
    {
        Object* original = InstanceIdToObject(pair.source);
        if (original == nullptr || IsExactly(*original, GameObject::s_TypeRecord) ||
            IsExactly(*original, Transform::s_TypeRecord))
            continue;
        if (Object* copy = InstanceIdToObject(pair.copy))
            CopySerializedData(*original, *copy, writer, remapper);
    }
    return InstanceIdToObject(table.FindCopy(source.GetInstanceID()));
}

void KeepWorldPose(Object& source, Object& copy)
{
    Transform* from = HierarchyTransformOf(source);
    Transform* to = HierarchyTransformOf(copy);
    if (from == nullptr || to == nullptr || to->GetHierarchy() == nullptr)
        return;
    const bool rects = from->Is<UI::RectTransform>() && to->Is<UI::RectTransform>();
    UI::RectTransform::WorldRect worldRect{};
    if (rects)
        worldRect = static_cast<UI::RectTransform*>(from)->CaptureWorldRect();
    Vector3f position;
    Quaternionf rotation;
    from->WorldPositionAndRotation(position, rotation);
    const Matrix3x3f rotationAndScale = from->WorldRotationAndScale();
    TransformHierarchy::SetWorldPose(*to->GetHierarchy(), to->GetNodeIndex(), position, rotation,
                                     rotationAndScale);
    // The copy is awakened afterwards; the rect is restored without notifying it now.
    if (rects)
        static_cast<UI::RectTransform*>(to)->RestoreWorldRect(worldRect.position, worldRect.size,
                                                              false);
}

Object* InstantiateObjectImpl(Object& source, Transform* parent, const Vector3f& position,
                              const Quaternionf& rotation, CloneRemapTable& table)
{
    Object* copy = CloneObjectImpl(source, parent, table);
    if (copy == nullptr)
        return nullptr;
    Transform* transform = HierarchyTransformOf(*copy);
    NameClone(*copy);
    if (transform == nullptr)
        return copy;
    // A rect transform takes its copied layout values into the node first.
    if (transform->Is<UI::RectTransform>())
        transform->ActivateAfterLoad(kAwakeCreatedOrReset);
    transform->SetWorldPosition(position);
    transform->SetWorldRotation(rotation);
    return copy;
}

Object* AwakeClonedObjects(Object& copy, const CloneRemapTable& table)
{
    GameObject* transformOwner =
        copy.Is<Transform>() ? static_cast<Transform&>(copy).GetGameObject() : nullptr;
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (const CloneRemapTable::Pair& pair : table)
    {
        Object* object = InstanceIdToObject(pair.copy);
        if (object == nullptr)
            continue;
        object->SetHideFlags(0);
        queue.Add(*object);
    }
    queue.AwakeAll(kAwakeAddedOrCloned, false);
    if (transformOwner != nullptr)
        if (Transform* transform = AsTransform(transformOwner->QueryTransform()))
            return transform;
    return &copy;
}

Object* CloneObject(Object& source)
{
    return FinishClone(source, nullptr, false);
}

Object* CloneObject(Object& source, Transform& parent, bool worldPositionStays)
{
    return FinishClone(source, &parent, worldPositionStays);
}

Object* InstantiateObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    return FinishInstantiate(source, nullptr, position, rotation);
}

Object* InstantiateObjectAt(Object& source, Transform& parent, const Vector3f& position,
                            const Quaternionf& rotation)
{
    return FinishInstantiate(source, &parent, position, rotation);
}
