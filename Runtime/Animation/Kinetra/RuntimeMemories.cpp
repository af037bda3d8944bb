#include "Runtime/Animation/Kinetra/RuntimeMemories.h"

#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Serialization/Blob/BlobWriteTransfer.h"

#include <cstring>
#include <new>

namespace kinetra
{
namespace
{
// The image writer for the running process: native byte order, 8-byte offsets, no folding.
// Each field aligns its frame's offset to its own alignment; a pointee is placed at the end
// of the image, aligned to its alignment, before the next field.
class ImageWriter
{
public:
    explicit ImageWriter(dynamic_array<std::uint8_t>& output) : m_Transfer(output, 0, -2)
    {
        m_Transfer.SetFoldDuplicates(false);
    }

    template <class T>
    void Value(const T& value)
    {
        m_Transfer.AlignCursor(alignof(T) - 1);
        m_Transfer.TransferBasicData(value);
    }
    void Bool(bool value) { Value(static_cast<std::uint8_t>(value ? 1 : 0)); }
    void Vector(const float4& value)
    {
        m_Transfer.AlignCursor(15);
        for (float f : {value.x, value.y, value.z, value.w})
            m_Transfer.TransferBasicData(f);
    }
    void Xform(const xform& value)
    {
        Vector(value.t);
        Vector(value.q);
        Vector(value.s);
    }

    // A structure of the given size and alignment, in a frame of its own when it is the target
    // of a pointer (or the root).
    template <class F>
    void Structure(const void* source, std::uint64_t size, std::uint64_t alignment, F&& fields)
    {
        const bool framed = m_Transfer.IsTopLevel();
        if (framed)
            m_Transfer.PushBlock(size, source, alignment);
        fields();
        if (framed)
            m_Transfer.PopBlock();
    }

    template <class F>
    void Pointer(const void* target, std::uint64_t alignment, F&& writeTarget)
    {
        m_Transfer.AlignCursor(7);
        BlobPointerRecord record{};
        m_Transfer.WriteOffsetPtr(target != nullptr, &record, alignment);
        if (target != nullptr)
            writeTarget();
        m_Transfer.FoldDuplicate(record, alignment);
    }

    // A pointer to count elements, written in one frame; null for count 0.
    template <class T, class F>
    void Array(const T* elements, std::uint32_t count, std::uint64_t elementSize,
               std::uint64_t alignment, F&& writeElement)
    {
        const T* target = count == 0 ? nullptr : elements;
        Pointer(target, alignment, [&] {
            m_Transfer.PushBlock(count * elementSize, elements, alignment);
            for (std::uint32_t i = 0; i < count; ++i)
                writeElement(elements[i]);
            m_Transfer.PopBlock();
        });
    }

private:
    BlobWriteTransfer m_Transfer;
};

template <class T>
void WriteFloats(ImageWriter& writer, const T* values, std::uint32_t count)
{
    writer.Array(values, count, sizeof(T), alignof(T), [&](const T& v) { writer.Value(v); });
}

void WriteVectors(ImageWriter& writer, const float4* values, std::uint32_t count)
{
    writer.Array(values, count, 16, 16, [&](const float4& v) { writer.Vector(v); });
}

void WriteValueArray(ImageWriter& writer, const ValueArray& values)
{
    writer.Structure(&values, sizeof(ValueArray), 8, [&] {
        writer.Value(values.m_PositionCount);
        WriteVectors(writer, values.m_PositionValues.Get(), values.m_PositionCount);
        writer.Value(values.m_QuaternionCount);
        WriteVectors(writer, values.m_QuaternionValues.Get(), values.m_QuaternionCount);
        writer.Value(values.m_ScaleCount);
        WriteVectors(writer, values.m_ScaleValues.Get(), values.m_ScaleCount);
        writer.Value(values.m_FloatCount);
        WriteFloats(writer, values.m_FloatValues.Get(), values.m_FloatCount);
        writer.Value(values.m_IntCount);
        WriteFloats(writer, values.m_IntValues.Get(), values.m_IntCount);
        writer.Value(values.m_BoolCount);
        writer.Array(values.m_BoolValues.Get(), values.m_BoolCount, 1, 1,
                     [&](const bool& v) { writer.Bool(v); });
    });
}

void WriteStateMachineMemory(ImageWriter& writer, const StateMachineMemory& m)
{
    writer.Structure(&m, sizeof(StateMachineMemory), 8, [&] {
        writer.Value(m.m_MotionSetCount);
        WriteFloats(writer, m.m_MotionSetAutoWeightArray.Get(), m.m_MotionSetCount);
        for (std::uint32_t v : {m.m_CurrentStateIndex, m.m_NextStateIndex, m.m_ExitStateIndex,
                                m.m_InterruptedStateIndex})
            writer.Value(v);
        writer.Value(m.m_TransitionIndex);
        writer.Value(m.m_TransitionSourceStateIndex);
        writer.Value(m.m_TransitionType);
        for (float v : {m.m_CurrentStatePreviousTime, m.m_NextStatePreviousTime,
                        m.m_InterruptedStatePreviousTime, m.m_ExitStatePreviousTime,
                        m.m_CurrentStateDuration, m.m_NextStateDuration, m.m_NextStateBaseDuration,
                        m.m_ExitStateDuration, m.m_InterruptedStateDuration,
                        m.m_CurrentStateSpeedModifier, m.m_NextStateSpeedModifier,
                        m.m_ExitStateSpeedModifier, m.m_InterruptedStateSpeedModifier,
                        m.m_TransitionStartTime, m.m_TransitionTime, m.m_TransitionDuration,
                        m.m_TransitionOffset})
            writer.Value(v);
        for (bool v : {m.m_InInterruptedTransition, m.m_InTransition, m.m_InDynamicTransition,
                       m.m_ActiveGotoState, m.m_FixedTransition, m.m_CleanAfterTransition,
                       m.m_ResetPlayableGraph})
            writer.Bool(v);
    });
}

BlobImage CopyImage(const dynamic_array<std::uint8_t>& image, memory::Allocator& destination)
{
    BlobImage result;
    result.size = image.size();
    result.data = destination.Allocate(image.size(), 16);
    if (result.data != nullptr)
        std::memcpy(result.data, image.data(), image.size());
    return result;
}
} // namespace

StateMachineMemory* CreateStateMachineMemory(std::uint32_t defaultState, std::uint32_t motionSetCount,
                                             memory::Allocator& allocator)
{
    StateMachineMemory* memory =
        new (allocator.Allocate(sizeof(StateMachineMemory), 8)) StateMachineMemory();
    memory->m_MotionSetCount = motionSetCount;
    if (motionSetCount != 0)
    {
        auto* weights = static_cast<float*>(allocator.Allocate(sizeof(float) * motionSetCount, 4));
        std::memset(weights, 0, sizeof(float) * motionSetCount);
        memory->m_MotionSetAutoWeightArray.Set(weights);
    }
    memory->m_CurrentStateIndex = defaultState;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    if (!memory->m_MotionSetAutoWeightArray.IsNull())
        allocator.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    allocator.Deallocate(memory);
}

BlobImage CloneBlobImage(const AvatarMemory& source, memory::Allocator& destination)
{
    dynamic_array<std::uint8_t> image;
    ImageWriter writer(image);
    writer.Structure(&source, sizeof(AvatarMemory), 16, [&] {
        writer.Xform(source.m_AvatarX);
        writer.Xform(source.m_LeftFootX);
        writer.Xform(source.m_RightFootX);
        writer.Vector(source.m_Pivot);
        writer.Value(source.m_PivotWeight);
        writer.Bool(source.m_FirstEval);
        writer.Bool(source.m_SkeletonPoseOutputReady);
    });
    return CopyImage(image, destination);
}

BlobImage CloneBlobImage(const ControllerMemory& source, memory::Allocator& destination)
{
    dynamic_array<std::uint8_t> image;
    ImageWriter writer(image);
    writer.Structure(&source, sizeof(ControllerMemory), 8, [&] {
        writer.Value(source.m_StateMachineCount);
        writer.Array(source.m_StateMachineMemory.Get(), source.m_StateMachineCount, 8, 8,
                     [&](const OffsetPtr<StateMachineMemory>& pointer) {
                         writer.Pointer(pointer.Get(), 8, [&] { WriteStateMachineMemory(writer, *pointer); });
                     });
        writer.Value(source.m_LayerCount);
        WriteFloats(writer, source.m_LayerWeights.Get(), source.m_LayerCount);
        writer.Pointer(source.m_Values.Get(), 8, [&] { WriteValueArray(writer, *source.m_Values); });
        writer.Value(source.m_FirstEval);
        writer.Bool(source.m_InPlayback);
    });
    return CopyImage(image, destination);
}
} // namespace kinetra
