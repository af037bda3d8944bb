#include "Runtime/Shaders/SerializedShader.h"

SerializedSubProgram::SerializedSubProgram()
{
    m_VectorParams.reserve(8);
    m_MatrixParams.reserve(4);
    m_TextureParams.reserve(4);
}

void SerializedSubProgram::AddChannelBinding(std::int32_t source, std::int32_t target)
{
    bool replaced = false;
    for (ShaderBindChannel& channel : m_Channels.m_Channels)
        if (channel.target == target)
        {
            channel.source = source;
            replaced = true;
            break;
        }
    if (!replaced)
        m_Channels.m_Channels.push_back(ShaderBindChannel{source, target});
    if (source >= 0 && source < 32)
        m_Channels.m_SourceMap |= static_cast<std::int32_t>(1u << source);
}

void SerializedSubProgram::AddVectorParam(const basic_string& name, std::int32_t index,
                                          std::int32_t arraySize, std::int32_t type,
                                          std::int32_t dim)
{
    std::vector<VectorParameter>& list =
        m_ConstantBuffers.empty() ? m_VectorParams : m_ConstantBuffers.back().m_VectorParams;
    VectorParameter& param = list.emplace_back();
    param.m_Name = name;
    param.m_Index = index;
    param.m_ArraySize = arraySize;
    param.m_Type = type;
    param.m_Dim = static_cast<std::int8_t>(dim);
}

void SerializedSubProgram::AddMatrixParam(const basic_string& name, std::int32_t index,
                                          std::int32_t arraySize, std::int32_t type,
                                          std::int32_t rowCount)
{
    std::vector<MatrixParameter>& list =
        m_ConstantBuffers.empty() ? m_MatrixParams : m_ConstantBuffers.back().m_MatrixParams;
    MatrixParameter& param = list.emplace_back();
    param.m_Name = name;
    param.m_Index = index;
    param.m_ArraySize = arraySize;
    param.m_Type = type;
    param.m_RowCount = static_cast<std::int8_t>(rowCount);
}

void SerializedSubProgram::AddTextureParam(const basic_string& name, std::int32_t index,
                                           std::int32_t samplerIndex, std::int32_t dim)
{
    TextureParameter& param = m_TextureParams.emplace_back();
    param.m_Name = name;
    param.m_Index = index;
    param.m_SamplerIndex = samplerIndex;
    param.m_Dim = dim;
}

void SerializedSubProgram::AddConstantBuffer(const basic_string& name, std::int32_t size)
{
    ConstantBuffer& buffer = m_ConstantBuffers.emplace_back();
    buffer.m_Name = name;
    buffer.m_Size = size;
}

void SerializedSubProgram::AddConstantBufferBinding(const basic_string& name, std::int32_t index)
{
    BufferBinding& binding = m_ConstantBufferBindings.emplace_back();
    binding.m_Name = name;
    binding.m_Index = index;
}

void SerializedSubProgram::AddBufferParam(const basic_string& name, std::int32_t index)
{
    BufferBinding& binding = m_BufferParams.emplace_back();
    binding.m_Name = name;
    binding.m_Index = index;
}

void SerializedSubProgram::AddUAVParam(const basic_string& name, std::int32_t index,
                                       std::int32_t originalIndex)
{
    UAVParameter& param = m_UAVParams.emplace_back();
    param.m_Name = name;
    param.m_Index = index;
    param.m_OriginalIndex = originalIndex;
}
