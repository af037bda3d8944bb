#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"

#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayBlending.h"
#include "Runtime/Animation/Kinetra/ValueArrayMasks.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <new>

namespace kinetra
{
namespace
{
template <class T>
T* NewRecord(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    return memory != nullptr ? new (memory) T() : nullptr;
}

template <class T>
void DeleteRecord(T*& record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    record->~T();
    allocator.Deallocate(record);
    record = nullptr;
}
} // namespace

PlayableEvaluationBuffer* CreatePlayableEvaluationBuffer(const ValueArrayConstant& constant, bool hasRootMotion,
                                                         bool isHuman, bool singlePose,
                                                         memory::Allocator& allocator)
{
    PlayableEvaluationBuffer* buffer = NewRecord<PlayableEvaluationBuffer>(allocator);
    if (buffer == nullptr)
        return nullptr;
    buffer->values = CreateValueArray(constant, allocator);
    buffer->presence = CreateValuePresenceMask(constant, allocator);
    if (hasRootMotion || isHuman)
    {
        buffer->motion = NewRecord<MotionFrame>(allocator);
        if (buffer->motion != nullptr)
            InitMotionFrame(*buffer->motion);
    }
    if (isHuman)
    {
        buffer->humanPose = NewRecord<HumanPose>(allocator);
        if (!singlePose)
            buffer->secondHumanPose = NewRecord<HumanPose>(allocator);
    }
    return buffer;
}

void DestroyPlayableEvaluationBuffer(PlayableEvaluationBuffer* buffer, memory::Allocator& allocator)
{
    if (buffer == nullptr)
        return;
    DestroyValueArray(buffer->values, allocator);
    DestroyValuePresenceMask(buffer->presence, allocator);
    DeleteRecord(buffer->motion, allocator);
    DeleteRecord(buffer->humanPose, allocator);
    DeleteRecord(buffer->secondHumanPose, allocator);
    DeleteRecord(buffer, allocator);
}

void CopyPlayableEvaluationBuffer(PlayableEvaluationBuffer& destination, const PlayableEvaluationBuffer& source,
                                  bool hasRootMotion, bool isHuman, const HumanPoseMask& mask)
{
    if (destination.values != nullptr && source.values != nullptr)
        CopyValueArray(*source.values, *destination.values);
    if (destination.presence != nullptr && source.presence != nullptr)
        CopyValuePresenceMask(*destination.presence, *source.presence);
    if (destination.motion != nullptr && source.motion != nullptr)
        CopyMotionFrame(*destination.motion, *source.motion, hasRootMotion, isHuman, mask);
    destination.motionValid = source.motionValid;
    if (isHuman)
    {
        if (destination.humanPose != nullptr && source.humanPose != nullptr)
            CopyHumanPoseMasked(*destination.humanPose, *source.humanPose, mask);
        if (destination.secondHumanPose != nullptr && source.secondHumanPose != nullptr)
            CopyHumanPoseMasked(*destination.secondHumanPose, *source.secondHumanPose, mask);
        destination.humanValid = source.humanValid;
    }
}

void ResetPlayableEvaluationBuffer(PlayableEvaluationBuffer& buffer, bool isHuman)
{
    if (buffer.motion != nullptr)
        InitMotionFrame(*buffer.motion);
    if (isHuman)
    {
        if (buffer.humanPose != nullptr)
            *buffer.humanPose = HumanPose();
        if (buffer.secondHumanPose != nullptr)
            *buffer.secondHumanPose = HumanPose();
    }
    buffer.motionValid = false;
    buffer.humanValid = false;
}
} // namespace kinetra
