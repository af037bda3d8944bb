#include "Runtime/Scripting/InternalCalls/ComputeBufferInternalCalls.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Services/DrawingServices.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
ComputeBuffer* RecordOf(const ScriptingObject* buffer)
{
    return ScriptingObjectFirstField<ComputeBuffer*>(buffer);
}
} // namespace

void ComputeBuffer_InitBuffer(ScriptingObject* buffer, std::int32_t count, std::int32_t stride, std::int32_t type)
{
    if (buffer == nullptr)
        return;
    SetScriptingObjectFirstField<ComputeBuffer*>(
        buffer, new ComputeBuffer(std::uint64_t(count), std::uint64_t(stride), std::uint32_t(type)));
}

void ComputeBuffer_DestroyBuffer(ScriptingObject* buffer)
{
    delete RecordOf(buffer);
}

void ComputeBuffer_InternalSetData(ScriptingObject* self, ScriptingObject* data, std::int32_t elementSize)
{
    ComputeBuffer* record = RecordOf(self);
    if (record == nullptr)
        RaiseNullReferenceException("GetRef");
    const std::int32_t length = data != nullptr ? ScriptingArrayLength(data) : 0;
    if (length <= 0 || elementSize <= 0)
        return;
    record->SetData(ScriptingArrayElementAddress(data, 0), std::uint64_t(elementSize) * std::uint64_t(length));
}

void ComputeBuffer_CopyCount(ScriptingObject* source, ScriptingObject* destination, std::int32_t destinationOffset)
{
    const ComputeBuffer* from = RecordOf(source);
    const ComputeBuffer* to = RecordOf(destination);
    if (from == nullptr || to == nullptr)
        return;
    ComputeBuffer::CopyCount(from, to, std::uint32_t(destinationOffset));
}

void Graphics_Internal_SetRandomWriteTargetBuffer(std::int32_t index, ScriptingObject* buffer,
                                                 bool preserveCounterValue)
{
    if (index < 0)
        RaiseIndexOutOfRangeException("index must be positive");
    const std::int32_t targets = GetGraphicsCaps().maxRandomWriteTargets;
    if (index >= targets)
        RaiseIndexOutOfRangeException("index (%d) must be less than the number of random write targets (%d)", index,
                                      targets);
    ComputeBuffer* record = RecordOf(buffer);
    if (record == nullptr)
        RaiseNullReferenceException("GetRef");
    if (!preserveCounterValue)
        record->SetCounterValue(0);
    GetGfxDevice().BindRandomWriteBuffer(index, record->GetBufferId());
}

void Graphics_DrawProceduralIndirect(std::int32_t topology, ScriptingObject* arguments, std::int32_t argumentsOffset)
{
    const ComputeBuffer* record = RecordOf(arguments);
    if (record == nullptr)
    {
        ErrorString("Graphics.DrawProceduralIndirect with null buffer");
        return;
    }
    DrawProceduralIndirectChecked(GetGfxDevice(), static_cast<GfxPrimitiveType>(topology), record->GetBufferId(),
                                  std::uint32_t(argumentsOffset));
}

void RegisterComputeBufferInternalCalls()
{
    static const InternalCallEntry kComputeBufferInternalCalls[] = {
        VELTA_INTERNAL_CALL("ComputeBuffer", "InitBuffer", ComputeBuffer_InitBuffer),
        VELTA_INTERNAL_CALL("ComputeBuffer", "DestroyBuffer", ComputeBuffer_DestroyBuffer),
        VELTA_INTERNAL_CALL("ComputeBuffer", "InternalSetData", ComputeBuffer_InternalSetData),
        VELTA_INTERNAL_CALL("ComputeBuffer", "CopyCount", ComputeBuffer_CopyCount),
        VELTA_INTERNAL_CALL("Graphics", "DrawProceduralIndirect", Graphics_DrawProceduralIndirect),
        VELTA_INTERNAL_CALL("Graphics", "Internal_SetRandomWriteTargetBuffer",
                            Graphics_Internal_SetRandomWriteTargetBuffer),
    };
    ScriptingAddInternalCalls(kComputeBufferInternalCalls);
}
