#include "Runtime/Animation/SingleClipController.h"

#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/Kinetra/BlendTree.h"
#include "Runtime/Animation/Kinetra/ControllerConstant.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayBlending.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <cstring>
#include <new>

namespace
{
using namespace kinetra;

template <class T>
T* Make(memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(T), alignof(T));
    std::memset(block, 0, sizeof(T));
    return new (block) T();
}

// A one-element array of relative pointers to the item.
template <class T>
OffsetPtr<T>* MakeSingle(memory::Allocator& allocator, T* item)
{
    auto* array = Make<OffsetPtr<T>>(allocator);
    array->Set(item);
    return array;
}
} // namespace

ControllerConstant* BuildSingleClipController(const std::string& clipName, const ControllerConstant* parameters,
                                              memory::Allocator& allocator)
{
    const std::uint32_t hash = AnimatorNameHash(clipName);
    BlendTreeConstant* tree = CreateSingleClipBlendTree(0, allocator);

    StateConstant* state = Make<StateConstant>(allocator);
    state->m_BlendTreeConstantIndexCount = 1;
    state->m_BlendTreeConstantIndexArray.Set(Make<std::int32_t>(allocator));
    state->m_BlendTreeCount = 1;
    state->m_BlendTreeConstantArray.Set(MakeSingle(allocator, tree));
    state->m_NameID = state->m_PathID = state->m_FullPathID = hash;
    state->m_Loop = true;

    StateMachineConstant* machine = Make<StateMachineConstant>(allocator);
    machine->m_StateConstantCount = 1;
    machine->m_StateConstantArray.Set(MakeSingle(allocator, state));
    machine->m_MotionSetCount = 1;

    LayerConstant* layer = Make<LayerConstant>(allocator);
    layer->m_BodyMask = FullHumanPoseMask();
    layer->m_DefaultWeight = 1.0f;

    const ValueArrayConstant* sourceValues = parameters != nullptr ? parameters->m_Values.Get() : nullptr;
    ValueArrayConstant* values = sourceValues != nullptr
                                     ? CloneValueArrayConstant(sourceValues->m_ValueArray.Get(), sourceValues->m_Count,
                                                               allocator)
                                     : CreateValueArrayConstant(kFloatValueType, 0, allocator);
    ValueArray* defaults = CreateValueArray(*values, allocator);
    if (sourceValues != nullptr && parameters->m_DefaultValues.Get() != nullptr)
        CopyValueArray(*parameters->m_DefaultValues, *defaults);

    ControllerConstant* constant = Make<ControllerConstant>(allocator);
    constant->m_LayerCount = 1;
    constant->m_LayerArray.Set(MakeSingle(allocator, layer));
    constant->m_StateMachineCount = 1;
    constant->m_StateMachineArray.Set(MakeSingle(allocator, machine));
    constant->m_Values.Set(values);
    constant->m_DefaultValues.Set(defaults);
    return constant;
}

void DestroySingleClipController(ControllerConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    StateMachineConstant* machine = constant->m_StateMachineArray[0].Get();
    StateConstant* state = machine->m_StateConstantArray[0].Get();
    DestroyBlendTree(state->m_BlendTreeConstantArray[0].Get(), allocator);
    allocator.Deallocate(state->m_BlendTreeConstantArray.Get());
    allocator.Deallocate(state->m_BlendTreeConstantIndexArray.Get());
    allocator.Deallocate(state);
    allocator.Deallocate(machine->m_StateConstantArray.Get());
    allocator.Deallocate(machine);
    allocator.Deallocate(constant->m_StateMachineArray.Get());
    allocator.Deallocate(constant->m_LayerArray[0].Get());
    allocator.Deallocate(constant->m_LayerArray.Get());
    DestroyValueArray(constant->m_DefaultValues.Get(), allocator);
    DestroyValueArrayConstant(constant->m_Values.Get(), allocator);
    allocator.Deallocate(constant);
}

void* CloneControllerMemory(const ControllerMemory& memory, memory::Allocator& allocator, std::uint64_t& size)
{
    const BlobImage image = CloneBlobImage(memory, allocator);
    size = image.size;
    return image.data;
}
