#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Shaders/SerializedPairList.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// The parsed form of a shader asset: a tree of plain records stored under "m_ParsedForm".
// Every record has one transfer body (Transfer) instantiated for the type-tree build, the
// type-tree-guided read, both stream reads and the write; none holds object references.
// Compiled code is not in the tree: each sub-program points into the program blob by index.

// One render-state value: a fixed number or the shader property that supplies it (-1 none).
struct SerializedShaderFloatValue
{
    float val = 0.0f;
    std::int32_t name = -1;

    static const char* TypeName() { return "SerializedShaderFloatValue"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SerializedShaderVectorValue
{
    SerializedShaderFloatValue x, y, z, w;
    std::int32_t name = -1;

    static const char* TypeName() { return "SerializedShaderVectorValue"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SerializedStencilOp
{
    SerializedShaderFloatValue pass, fail, zFail, comp;

    static const char* TypeName() { return "SerializedStencilOp"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SerializedShaderRTBlendState
{
    SerializedShaderFloatValue srcBlend{1.0f, -1};
    SerializedShaderFloatValue destBlend{0.0f, -1};
    SerializedShaderFloatValue srcBlendAlpha{1.0f, -1};
    SerializedShaderFloatValue destBlendAlpha{0.0f, -1};
    SerializedShaderFloatValue blendOp{0.0f, -1};
    SerializedShaderFloatValue blendOpAlpha{0.0f, -1};
    SerializedShaderFloatValue colMask{15.0f, -1};

    static const char* TypeName() { return "SerializedShaderRTBlendState"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Tags as interned ids (tag name id to tag value id); stored as texts.
struct SerializedTagMap
{
    std::map<std::int32_t, std::int32_t> tags;

    static const char* TypeName() { return "SerializedTagMap"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SerializedShaderState
{
    static constexpr int kClassVersion = 2;
    static constexpr int kRenderTargetCount = 8;

    basic_string m_Name;
    SerializedShaderFloatValue zTest, zWrite, culling, offsetFactor, offsetUnits, alphaToMask;
    SerializedShaderRTBlendState rtBlend[kRenderTargetCount];
    SerializedStencilOp stencilOp, stencilOpFront, stencilOpBack;
    SerializedShaderFloatValue stencilReadMask, stencilWriteMask, stencilRef;
    SerializedShaderFloatValue fogStart, fogEnd, fogDensity;
    SerializedShaderVectorValue fogColor;
    std::int32_t fogMode = -1;
    std::int32_t gpuProgramID = -1;
    SerializedTagMap m_Tags;
    std::int32_t m_LOD = 0;
    bool lighting = false;
    bool rtSeparateBlend = false;

    static const char* TypeName() { return "SerializedShaderState"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ShaderBindChannel
{
    std::int32_t source = -1;
    std::int32_t target = -1;

    static const char* TypeName() { return "ShaderBindChannel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ParserBindChannels
{
    std::vector<ShaderBindChannel> m_Channels;
    std::int32_t m_SourceMap = 0;

    static const char* TypeName() { return "ParserBindChannels"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct VectorParameter
{
    basic_string m_Name;
    std::int32_t m_NameIndex = -1;
    std::int32_t m_Index = 0;
    std::int32_t m_ArraySize = 0;
    std::int32_t m_Type = 0;
    std::int8_t m_Dim = 0;

    static const char* TypeName() { return "VectorParameter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct MatrixParameter
{
    basic_string m_Name;
    std::int32_t m_NameIndex = -1;
    std::int32_t m_Index = 0;
    std::int32_t m_ArraySize = 0;
    std::int32_t m_Type = 0;
    std::int8_t m_RowCount = 0;

    static const char* TypeName() { return "MatrixParameter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct TextureParameter
{
    basic_string m_Name;
    std::int32_t m_NameIndex = -1;
    std::int32_t m_Index = 0;
    std::int32_t m_SamplerIndex = 0;
    std::int32_t m_Dim = 0;

    static const char* TypeName() { return "TextureParameter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BufferBinding
{
    basic_string m_Name;
    std::int32_t m_NameIndex = -1;
    std::int32_t m_Index = 0;

    static const char* TypeName() { return "BufferBinding"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ConstantBuffer
{
    basic_string m_Name;
    std::int32_t m_NameIndex = -1;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<VectorParameter> m_VectorParams;
    std::int32_t m_Size = 0;

    static const char* TypeName() { return "ConstantBuffer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct UAVParameter
{
    basic_string m_Name;
    std::int32_t m_NameIndex = -1;
    std::int32_t m_Index = 0;
    std::int32_t m_OriginalIndex = 0;

    static const char* TypeName() { return "UAVParameter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One compiled variant of a pass stage.
struct SerializedSubProgram
{
    static constexpr int kClassVersion = 2;
    static constexpr std::uint32_t kNoBlobEntry = 0xFFFFFFFFu;

    std::int32_t m_ShaderHardwareTier = 3;
    std::int32_t m_GpuProgramType = 0;
    // Filled from the blob entry; never serialized in the tree.
    dynamic_array<std::uint8_t> m_ProgramCode;
    std::uint32_t m_BlobIndex = kNoBlobEntry;
    ParserBindChannels m_Channels;
    dynamic_array<std::uint16_t> m_KeywordIndices;
    ShaderKeywordSet m_KeywordSet;
    std::vector<VectorParameter> m_VectorParams;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<UAVParameter> m_UAVParams;
    std::vector<BufferBinding> m_BufferParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    std::vector<BufferBinding> m_ConstantBufferBindings;

    SerializedSubProgram();

    // A binding with a target already bound replaces its source; every source sets its bit
    // in the source map.
    void AddChannelBinding(std::int32_t source, std::int32_t target);
    void AddVectorParam(const basic_string& name, std::int32_t index, std::int32_t arraySize,
                        std::int32_t type, std::int32_t dim);
    void AddMatrixParam(const basic_string& name, std::int32_t index, std::int32_t arraySize,
                        std::int32_t type, std::int32_t rowCount);
    void AddTextureParam(const basic_string& name, std::int32_t index, std::int32_t samplerIndex,
                         std::int32_t dim);
    void AddConstantBuffer(const basic_string& name, std::int32_t size);
    void AddConstantBufferBinding(const basic_string& name, std::int32_t index);
    void AddBufferParam(const basic_string& name, std::int32_t index);
    void AddUAVParam(const basic_string& name, std::int32_t index, std::int32_t originalIndex);

    static const char* TypeName() { return "SerializedSubProgram"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SerializedProgram
{
    std::vector<SerializedSubProgram> m_SubPrograms;

    static const char* TypeName() { return "SerializedProgram"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SerializedPass
{
    enum Type
    {
        kTypeNormal = 0,
        kTypeUse = 1,
        kTypeGrab = 2,
    };
    static constexpr int kProgramTypeCount = 6;

    std::int32_t m_Type = kTypeNormal;
    SerializedShaderState m_State;
    std::uint32_t m_ProgramMask = 0;
    // By stage: 1 vertex, 2 fragment, 3 geometry, 4 hull, 5 domain; slot 0 stays empty.
    SerializedProgram m_Programs[kProgramTypeCount];
    bool m_HasInstancingVariant = false;
    basic_string m_UseName;
    basic_string m_Name;
    basic_string m_TextureName;
    SerializedTagMap m_Tags;
    std::map<basic_string, std::int32_t> m_NameIndices;

    // Before writing: the name table and every index are rebuilt from the records' names and
    // keyword sets.
    void BuildNameIndices();
    // After reading: names and keyword sets are filled from the indices.
    void ResolveNameIndices();

    static const char* TypeName() { return "SerializedPass"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SerializedTextureProperty
{
    basic_string m_DefaultName;
    std::int32_t m_TexDim = 1;

    static const char* TypeName() { return "SerializedTextureProperty"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SerializedProperty
{
    basic_string m_Name;
    basic_string m_Description;
    std::vector<basic_string> m_Attributes;
    std::int32_t m_Type = 0;
    std::uint32_t m_Flags = 0;
    float m_DefValue[4] = {};
    SerializedTextureProperty m_DefTexture;

    static const char* TypeName() { return "SerializedProperty"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SerializedSubShader
{
    std::vector<SerializedPass> m_Passes;
    SerializedTagMap m_Tags;
    std::int32_t m_LOD = 0;

    static const char* TypeName() { return "SerializedSubShader"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SerializedShaderDependency
{
    basic_string from;
    basic_string to;

    static const char* TypeName() { return "SerializedShaderDependency"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SerializedShader
{
    std::vector<SerializedProperty> m_Props;
    std::vector<SerializedSubShader> m_SubShaders;
    basic_string m_Name;
    basic_string m_CustomEditorName;
    basic_string m_FallbackName;
    std::vector<SerializedShaderDependency> m_Dependencies;
    bool m_DisableNoSubshadersMessage = false;

    static const char* TypeName() { return "SerializedShader"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
