#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>

class BuiltinShaderParamValues;
class ShaderPropertySheet;
class ThreadedStreamBuffer;

// The kinds of shader value a display list refreshes, in the order their values travel.
enum DisplayListPatchKind : int
{
    kDisplayListPatchFloat = 0,
    kDisplayListPatchVector = 1,
    kDisplayListPatchMatrix = 2,
    kDisplayListPatchTexture = 3,
    kDisplayListPatchBuffer = 4,
    kDisplayListPatchKindCount = 5,
};

// One place in a recorded display list where a shader value was written, and where the value
// comes from: a built-in parameter (its index with the built-in kind in bits 30 and 31), or a
// property of the sheet, at the value offset found when recording or, when that is negative,
// looked up by name when the list is played.
struct DisplayListPatch
{
    std::uint64_t dataOffset = 0;
    std::int32_t name = -1;
    std::int32_t valueOffset = -1;
    std::int32_t bindingWord = 0;   // texture patches: the binding slot
    std::uint16_t bindingExtra = 0; // texture patches: the binding's second word
    std::uint16_t availableCount = 1;
    std::uint16_t wantedCount = 1;
};

// Bytes of one element of a kind: a float, a vector, a matrix, a texture binding (slot, extra
// word, texture id) and a buffer value.
std::uint32_t DisplayListPatchElementSize(int kind);

// Where a display list's shader values sit, by kind. The totals count elements: the wanted
// counts summed for floats, vectors and matrices, the patches for textures and buffers.
class DisplayListPatches
{
public:
    DisplayListPatches();

    void Add(int kind, const DisplayListPatch& patch);
    void Clear();
    void CopyFrom(const DisplayListPatches& source);
    bool Empty() const;

    const dynamic_array<DisplayListPatch>& Patches(int kind) const { return m_Patches[kind]; }
    std::uint64_t Total(int kind) const { return m_Totals[kind]; }
    // Bytes the values of one kind take in a stream.
    std::uint32_t ValueBytes(int kind) const;
    // The largest end of a patched place, so a list can check that its bytes hold them all.
    std::uint64_t PatchedExtent() const;

    // Appends the current values of every patch to a command stream, one reservation per kind.
    void WriteValues(ThreadedStreamBuffer& stream, const ShaderPropertySheet* sheet,
                     const BuiltinShaderParamValues& builtins) const;
    // Writes the current values straight into the recorded bytes.
    void ApplyFromSheet(std::uint8_t* bytes, const ShaderPropertySheet* sheet,
                        const BuiltinShaderParamValues& builtins) const;
    // Reads what WriteValues wrote and copies each value into the recorded bytes.
    void ApplyFromStream(std::uint8_t* bytes, ThreadedStreamBuffer& stream) const;

private:
    void FetchInto(int kind, const DisplayListPatch& patch, std::uint8_t* destination,
                   const ShaderPropertySheet* sheet, const BuiltinShaderParamValues& builtins) const;

    dynamic_array<DisplayListPatch> m_Patches[kDisplayListPatchKindCount];
    std::uint64_t m_Totals[kDisplayListPatchKindCount] = {};
};

// A float, vector or matrix patch's values (kind 0 to 2) into destination; returns the number
// of elements written, at most the wanted count. The caller fills the rest.
std::uint32_t FetchPatchValues(const DisplayListPatch& patch, std::uint8_t* destination, int kind,
                               std::uint32_t elementSize, const BuiltinShaderParamValues& builtins,
                               const ShaderPropertySheet* sheet);
// The same, with the elements not found filled: floats and vectors with zeros, matrices with
// the identity.
void FetchFloatPatchValue(const DisplayListPatch& patch, std::uint8_t* destination,
                          const BuiltinShaderParamValues& builtins, const ShaderPropertySheet* sheet);
void FetchVectorPatchValue(const DisplayListPatch& patch, std::uint8_t* destination,
                           const BuiltinShaderParamValues& builtins,
                           const ShaderPropertySheet* sheet);
void FetchMatrixPatchValue(const DisplayListPatch& patch, std::uint8_t* destination,
                           const BuiltinShaderParamValues& builtins,
                           const ShaderPropertySheet* sheet);
// One 12-byte texture binding; all zero when the texture cannot be found.
void FetchTexturePatchValue(const DisplayListPatch& patch, std::uint8_t* destination,
                            const BuiltinShaderParamValues& builtins,
                            const ShaderPropertySheet* sheet);
// One 4-byte buffer value; 0 when the buffer cannot be found.
void FetchBufferPatchValue(const DisplayListPatch& patch, std::uint8_t* destination,
                           const ShaderPropertySheet* sheet);
