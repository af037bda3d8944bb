#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The native side of the script class VeltaEngine.ComputeBuffer: the script object keeps the
// pointer of its native buffer record in its first field (zero: none). Main thread only.

// Allocates the buffer (count elements of `stride` bytes, of the given type) and stores it.
void ComputeBuffer_InitBuffer(ScriptingObject* buffer, std::int32_t count, std::int32_t stride, std::int32_t type);
// Frees the record when there is one; the pointer field keeps its value.
void ComputeBuffer_DestroyBuffer(ScriptingObject* buffer);
// No record raises NullReferenceException "GetRef"; else uploads elemSize x length bytes.
void ComputeBuffer_InternalSetData(ScriptingObject* self, ScriptingObject* data, std::int32_t elementSize);
// Either record missing: nothing happens.
void ComputeBuffer_CopyCount(ScriptingObject* source, ScriptingObject* destination, std::int32_t destinationOffset);

// Binds the buffer as random-write target `index`, its counter reset unless preserved. An index
// outside the device's targets raises IndexOutOfRangeException; no record, NullReferenceException
// "GetRef". Nothing is bound then.
void Graphics_Internal_SetRandomWriteTargetBuffer(std::int32_t index, ScriptingObject* buffer,
                                                 bool preserveCounterValue);

// Draws with the arguments held in the buffer (topology as the device's primitive code); a
// missing buffer logs "Graphics.DrawProceduralIndirect with null buffer" and draws nothing.
void Graphics_DrawProceduralIndirect(std::int32_t topology, ScriptingObject* arguments, std::int32_t argumentsOffset);

// Called by the graphics family's registration.
void RegisterComputeBufferInternalCalls();
