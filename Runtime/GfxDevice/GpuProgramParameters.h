#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class BuiltinShaderParamValues;
class GfxDevice;
class ShaderPropertySheet;

// Where each shader property goes for one GPU program: the value parameters (globally or in
// constant buffers), textures, buffers, random-write targets and the per-draw object matrices.
// Filled once when a program is loaded, counted and sized, then only read; before each draw
// the property values are gathered into a value stream in the layout's order.
//
// Value stream (little-endian 32-bit words): per value list (the global one, then each
// constant buffer's) the scalars, vectors and matrices, each as a header (element count << 16
// | index in the list) and the elements, then 0xFFFF; a texture count and 12-byte texture
// entries; per found random-write parameter its index and its value word; 0xFFFFFFFF.
class GpuProgramParameters
{
public:
    static constexpr std::uint32_t kListEnd = 0xFFFF;
    static constexpr std::uint32_t kStreamEnd = 0xFFFFFFFFu;
    // A constant buffer of this kind is filled from a buffer, not from properties.
    static constexpr std::int32_t kConstantBufferFromBuffer = 2;

    struct ValueParameter
    {
        std::int32_t nameId;
        std::int32_t index;
        std::int32_t arraySize;
        std::int32_t type;
        std::uint8_t rows;
        std::uint8_t columns;
        // Bit 0: a matrix-shaped value.
        std::uint8_t flags;
    };
    struct TextureParameter
    {
        std::int32_t nameId;
        std::int32_t index;
        std::int32_t samplerIndex;
        TextureDimension dimension;
    };
    struct BufferParameter
    {
        std::int32_t nameId;
        std::int32_t index;
        std::int32_t size;
    };
    struct UAVParameter
    {
        std::int32_t nameId;
        std::int32_t index;
        std::int32_t originalIndex;
        std::int32_t bindPoint;
    };
    struct ValueList
    {
        dynamic_array<ValueParameter> values;
        std::uint32_t scalarCount = 0;
        std::uint32_t vectorCount = 0;
        std::uint32_t matrixCount = 0;
    };
    struct ConstantBuffer
    {
        std::int32_t nameId = -1;
        std::int32_t size = 0;
        std::int32_t kind = 0;
        ValueList list;
    };
    struct BuiltinMatrixBinding
    {
        std::int32_t index = -1;
        std::int16_t rows = 0;
        std::int16_t columns = 0;
        std::int32_t constantBufferId = 0;
        std::uint8_t flag = 0;
    };
    // One 12-byte texture entry of the stream.
    struct TextureEntry
    {
        TextureID texture;
        std::int16_t index;
        std::int16_t samplerIndex;
        TextureDimension dimension;
    };
    // A value the display list must refresh at playback.
    struct ValuePatch
    {
        std::uint32_t streamOffset;
        std::int32_t nameId;
        std::int32_t elementCount;
        // 0 scalars, 1 vectors, 2 matrices.
        std::int32_t group = 0;
    };

    GpuProgramParameters();
    // Allocates an empty layout into the owner's pointer (replacing what it held).
    static GpuProgramParameters& Create(std::unique_ptr<GpuProgramParameters>& owner);

    // Adds a constant buffer; its index is what the Add functions take (-1 is global).
    int AddConstantBuffer(std::int32_t nameId, std::int32_t size, std::int32_t kind);

    // usedNames: the caller's sorted list of the ordinary property ids the program reads.
    void AddVectorParam(const char* name, std::int32_t index, std::int32_t arraySize,
                        std::int32_t type, std::uint8_t columns, int constantBuffer,
                        std::vector<std::int32_t>* usedNames);
    // Object-matrix names fill their built-in binding; except for object-to-world and
    // world-to-object they are also added as values, like every other name.
    void AddMatrixParam(const char* name, std::int32_t index, std::int32_t arraySize,
                        std::int32_t type, std::uint8_t rows, std::uint8_t columns,
                        int constantBuffer, std::uint8_t flags,
                        std::vector<std::int32_t>* usedNames);
    void AddMatrixParamDefault(const char* name, std::int32_t index, std::int32_t arraySize,
                               std::int32_t type, std::uint8_t rows, std::uint8_t columns,
                               int constantBuffer, std::vector<std::int32_t>* usedNames);
    void AddTextureParam(const char* name, std::int32_t index, std::int32_t samplerIndex,
                         TextureDimension dimension, std::vector<std::int32_t>* usedNames);
    void AddBufferParam(const char* name, std::int32_t index, std::int32_t size,
                        std::vector<std::int32_t>* usedNames);
    void AddUAVParam(const char* name, std::int32_t index, std::int32_t originalIndex,
                     std::int32_t bindPoint, std::vector<std::int32_t>* usedNames);

    // Sorts a list by rows, then columns, then the matrix flag, and counts its groups.
    static void SortAndCountValues(ValueList& list);
    // Sorts and counts every list, then the bytes a value stream may need.
    std::uint32_t ComputeValueStreamSize();

    // Writes the stream from one property sheet; built-in ids are read from `builtins` when
    // given. Returns the bytes written.
    std::uint32_t PrepareValues(const ShaderPropertySheet& sheet,
                                const BuiltinShaderParamValues* builtins,
                                dynamic_array<std::uint8_t>& stream) const;
    // The same looking in the material sheet, then the global sheet, then the built-in
    // values, then the defaults (zeros, or the default texture). Values that did not come
    // from the material sheet get a patch when patches is given; lateBinding reports a texture
    // property that was not found.
    std::uint32_t PrepareValuesWithDefaults(const ShaderPropertySheet* material,
                                            const ShaderPropertySheet* global,
                                            const BuiltinShaderParamValues* builtins,
                                            dynamic_array<std::uint8_t>& stream,
                                            std::vector<ValuePatch>* patches,
                                            bool* lateBinding) const;

    // Reads the patched values of a stream again from the global sheet, then the built-in
    // values; a value found in neither becomes zeros, as when the stream was written.
    static void RefreshPatches(const std::vector<ValuePatch>& patches,
                               const ShaderPropertySheet* global,
                               const BuiltinShaderParamValues* builtins, std::uint8_t* stream);

    // The bytes of one list's section at the start of `stream` (its end word included), or 0
    // when a record names no entry of the list or runs past `size`.
    static std::size_t ValueListSectionSize(const ValueList& list, const std::uint8_t* stream,
                                            std::size_t size);

    const ValueList& GetGlobalValues() const { return m_GlobalValues; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_Textures; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_Buffers; }
    const dynamic_array<UAVParameter>& GetUAVParams() const { return m_UAVs; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const BuiltinMatrixBinding& GetBuiltinMatrix(int objectMatrix) const
    {
        return m_BuiltinMatrices[objectMatrix];
    }
    std::uint32_t GetValueStreamSize() const { return m_ValueStreamSize; }

private:
    ValueList* ListFor(int constantBuffer);
    void AddValue(int constantBuffer, const ValueParameter& value,
                  std::vector<std::int32_t>* usedNames);

    ValueList m_GlobalValues;
    std::vector<TextureParameter> m_Textures;
    std::vector<BufferParameter> m_Buffers;
    dynamic_array<UAVParameter> m_UAVs;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    BuiltinMatrixBinding m_BuiltinMatrices[6];
    std::uint32_t m_ValueStreamSize = 0;
};

// Reads a texture count and its entries at `position` and binds them for the stage; returns
// the position after the entries.
const std::uint8_t* ReadTextureBindings(const std::uint8_t* position, GfxDevice& device,
                                        ShaderStage stage);
// The same within `size` bytes: null, and nothing bound, when the entries run past them.
const std::uint8_t* ReadTextureBindings(const std::uint8_t* position, std::size_t size,
                                        GfxDevice& device, ShaderStage stage);
