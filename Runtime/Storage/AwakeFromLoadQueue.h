#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstddef>
#include <cstdint>

class Object;
struct TypeRecord;

// Objects waiting for their after-load activation, filed by class kind so that every
// transform is awake before the components that read it, and the script behaviours come after
// the engine components they may use.
class AwakeFromLoadQueue
{
public:
    static constexpr std::size_t kGroupCount = 16;
    enum Group : std::size_t
    {
        kTransformGroup = 2,
        kDefaultGroup = 8,
        kScriptBehaviourGroup = 12,
    };

    struct Entry
    {
        Object* object;
        std::int32_t instanceId;
        const TypeRecord* classRecord;
    };

    explicit AwakeFromLoadQueue(MemLabelIdentifier label);

    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    void Add(Object& object);
    // Registers every queued object in the instance-id map, under the map's mutex.
    void RegisterAll();
    // Group by group: Object::CheckConsistency when asked, then Object::ActivateAfterLoad.
    void AwakeAll(std::int32_t awakeMode, bool checkConsistency);

    std::size_t Size() const;
    bool IsEmpty() const { return Size() == 0; }
    static Group GroupOf(const Object& object);

private:
    dynamic_array<Entry> m_Groups[kGroupCount];
};
