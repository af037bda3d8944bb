#include "Runtime/GfxDevice/opengles/GlslUniformsGLES.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr int kMaxNameLength = 1024;
constexpr std::size_t kMaxComparedWords = 64;
constexpr std::size_t kStackBytes = 2000;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool EndsWithFirstElement(const std::string& text)
{
    return text.size() >= 3 && text.compare(text.size() - 3, 3, "[0]") == 0;
}

struct TypeShape
{
    GLenum glType;
    GlslValueType type;
    int rows;
    int columns;
    bool matrix;
};

const TypeShape kShapes[] = {
    {GL_FLOAT, kGlslValueFloat, 1, 1, false},
    {GL_FLOAT_VEC2, kGlslValueFloat, 1, 2, false},
    {GL_FLOAT_VEC3, kGlslValueFloat, 1, 3, false},
    {GL_FLOAT_VEC4, kGlslValueFloat, 1, 4, false},
    {GL_INT, kGlslValueInt, 1, 1, false},
    {GL_INT_VEC2, kGlslValueInt, 1, 2, false},
    {GL_INT_VEC3, kGlslValueInt, 1, 3, false},
    {GL_INT_VEC4, kGlslValueInt, 1, 4, false},
    {GL_UNSIGNED_INT, kGlslValueUInt, 1, 1, false},
    {GL_UNSIGNED_INT_VEC2, kGlslValueUInt, 1, 2, false},
    {GL_UNSIGNED_INT_VEC3, kGlslValueUInt, 1, 3, false},
    {GL_UNSIGNED_INT_VEC4, kGlslValueUInt, 1, 4, false},
    {GL_BOOL, kGlslValueBool, 1, 1, false},
    {GL_BOOL_VEC2, kGlslValueBool, 1, 2, false},
    {GL_BOOL_VEC3, kGlslValueBool, 1, 3, false},
    {GL_BOOL_VEC4, kGlslValueBool, 1, 4, false},
    {GL_FLOAT_MAT2, kGlslValueFloat, 2, 2, true},
    {GL_FLOAT_MAT3, kGlslValueFloat, 3, 3, true},
    {GL_FLOAT_MAT4, kGlslValueFloat, 4, 4, true},
    {GL_FLOAT_MAT2x3, kGlslValueFloat, 3, 2, true},
    {GL_FLOAT_MAT2x4, kGlslValueFloat, 4, 2, true},
    {GL_FLOAT_MAT3x2, kGlslValueFloat, 2, 3, true},
    {GL_FLOAT_MAT3x4, kGlslValueFloat, 4, 3, true},
    {GL_FLOAT_MAT4x2, kGlslValueFloat, 2, 4, true},
    {GL_FLOAT_MAT4x3, kGlslValueFloat, 3, 4, true},
};

const TypeShape* FindShape(GLenum glType)
{
    for (const TypeShape& shape : kShapes)
        if (shape.glType == glType)
            return &shape;
    return nullptr;
}

bool IsSamplerType(GLenum type)
{
    switch (type)
    {
    case GL_SAMPLER_2D: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE: case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_2D_ARRAY: case GL_SAMPLER_2D_ARRAY_SHADOW: case GL_SAMPLER_CUBE_SHADOW:
    case GL_INT_SAMPLER_2D: case GL_INT_SAMPLER_3D: case GL_INT_SAMPLER_CUBE:
    case GL_INT_SAMPLER_2D_ARRAY: case GL_UNSIGNED_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_3D: case GL_UNSIGNED_INT_SAMPLER_CUBE:
    case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY: case GL_SAMPLER_2D_MULTISAMPLE:
    case GL_SAMPLER_CUBE_MAP_ARRAY: case GL_SAMPLER_BUFFER: case GL_SAMPLER_EXTERNAL_OES:
        return true;
    default:
        return false;
    }
}

// Words GL receives per element of the parameter.
std::size_t GlWordsPerElement(const GlslValueParameter& parameter)
{
    if (parameter.IsMatrix())
        return static_cast<std::size_t>(parameter.rows) * parameter.columns;
    return static_cast<std::size_t>(parameter.columns);
}

// Walks the records of a value section: `elementBytes(index)` gives the bytes per element of
// a parameter index, or 0 for an index that names none; `visit(index, count, data, bytes)`
// takes each record. Returns the bytes read up to the end mark, or 0 for a bad record.
template <typename ElementBytes, typename Visit>
std::size_t WalkSection(const std::uint8_t* stream, std::size_t size, ElementBytes elementBytes,
                        Visit visit)
{
    std::size_t position = 0;
    while (position + 4 <= size)
    {
        std::int16_t index = 0;
        std::uint16_t count = 0;
        std::memcpy(&index, stream + position, 2);
        std::memcpy(&count, stream + position + 2, 2);
        position += 4;
        if (index == -1)
            return position;
        const std::size_t element = index < 0 ? 0 : elementBytes(index);
        if (element == 0)
            return 0;
        const std::size_t bytes = element * count;
        if (bytes > size - position)
            return 0;
        visit(index, count, stream + position, bytes);
        position += bytes;
    }
    return 0;
}

// Bytes per element in a value section.
int SectionElementBytes(const GlslValueParameter& parameter)
{
    if ((parameter.flags & kGlslParamMatrix) != 0 && parameter.rows > 1)
        return 64;
    return parameter.columns == 1 ? 4 : 16;
}

std::size_t ElementCount(const GlslValueParameter& parameter)
{
    return static_cast<std::size_t>(std::max(parameter.arraySize, 1));
}

// Scratch memory for one upload: the stack for small ones.
class UploadScratch
{
public:
    explicit UploadScratch(std::size_t words)
    {
        if (words * 4 >= kStackBytes)
        {
            m_Heap.resize(words);
            m_Words = m_Heap.data();
        }
    }
    std::uint32_t* Words() { return m_Words; }

private:
    std::uint32_t m_Stack[kStackBytes / 4];
    std::vector<std::uint32_t> m_Heap;
    std::uint32_t* m_Words = m_Stack;
};

void ReflectUniformBlocks(GLEntryPoints& gl, std::uint32_t program,
                          std::vector<GlslUniformBlock>& blocks)
{
    GLint count = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &count);
    static const std::int32_t drawCallInfo = PropertyIdForName("VeltaDrawCallInfo");
    for (GLint index = 0; index < count; ++index)
    {
        char buffer[kMaxNameLength] = {};
        gl.glGetActiveUniformBlockName(program, static_cast<GLuint>(index), kMaxNameLength,
                                       nullptr, buffer);
        GLint size = 0;
        gl.glGetActiveUniformBlockiv(program, static_cast<GLuint>(index),
                                     GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        GlslUniformBlock block;
        block.name = buffer;
        block.nameId = PropertyIdForName(buffer);
        block.size = size;
        block.binding = index;
        block.kind = block.nameId == drawCallInfo || StartsWith(block.name, "VeltaInstancing");
        gl.glUniformBlockBinding(program, static_cast<GLuint>(index), static_cast<GLuint>(index));
        blocks.push_back(std::move(block));
    }
}

// The byte offset and block of a uniform that has no location; false when it is in no block.
bool BlockPlaceOf(GLEntryPoints& gl, std::uint32_t program, GLint index, GLint& offset,
                  GLint& block)
{
    const auto uniform = static_cast<GLuint>(index);
    offset = -1;
    block = -1;
    gl.glGetActiveUniformsiv(program, 1, &uniform, GL_UNIFORM_OFFSET, &offset);
    gl.glGetActiveUniformsiv(program, 1, &uniform, GL_UNIFORM_BLOCK_INDEX, &block);
    return block >= 0 && offset >= 0;
}
} // namespace

GlslProgramParameters ReflectGlslParameters(CallLayerGLES& layer, std::uint32_t program)
{
    GLEntryPoints& gl = layer.gl;
    GlslProgramParameters parameters;
    const bool hasBlocks = layer.Features().hasUniformBuffers;
    if (hasBlocks)
        ReflectUniformBlocks(gl, program, parameters.blocks);
    GLint count = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int textureUnit = 0;
    layer.UseProgram(program);
    for (GLint index = 0; index < count; ++index)
    {
        char buffer[kMaxNameLength] = {};
        GLint size = 0;
        GLenum glType = 0;
        gl.glGetActiveUniform(program, index, kMaxNameLength, nullptr, &size, &glType, buffer);
        std::string name = buffer;
        if (StartsWith(name, "gl_"))
            continue;
        GLint location = gl.glGetUniformLocation(program, buffer);
        GLint block = -1;
        if (location < 0 && !(hasBlocks && BlockPlaceOf(gl, program, index, location, block) &&
                              block < static_cast<GLint>(parameters.blocks.size())))
            continue;
        std::uint32_t flags = kGlslParamMatrix;
        int arraySize = size;
        if (StartsWith(name, "hlslcc_mtx") && name.size() > 13)
        {
            const int rows = name[10] - '0';
            const int columns = name[12] - '0';
            if (rows >= 2 && rows <= 4 && columns >= 2 && columns <= 4)
            {
                static const GLenum kMatrix[3][3] = {
                    {GL_FLOAT_MAT2, GL_FLOAT_MAT2x3, GL_FLOAT_MAT2x4},
                    {GL_FLOAT_MAT3x2, GL_FLOAT_MAT3, GL_FLOAT_MAT3x4},
                    {GL_FLOAT_MAT4x2, GL_FLOAT_MAT4x3, GL_FLOAT_MAT4}};
                glType = kMatrix[columns - 2][rows - 2];
            }
            arraySize = columns > 0 ? size / columns : 0;
            name.erase(0, 13);
            if (EndsWithFirstElement(name) && arraySize == 1)
                name.erase(name.size() - 3);
            flags = kGlslParamMatrix | kGlslParamVectorArray;
        }
        if (EndsWithFirstElement(name) || arraySize > 1)
        {
            if (!EndsWithFirstElement(name))
            {
                ErrorString("GLSL: unsupported array parameter '" + name + "'");
                continue;
            }
            name.erase(name.size() - 3);
        }
        else
        {
            arraySize = 0;
            if (StartsWith(name, "hlslcc_zcmp"))
                name.erase(0, 11);
        }
        if (const TypeShape* shape = FindShape(glType))
        {
            GlslValueParameter parameter;
            parameter.name = name;
            parameter.location = location;
            parameter.arraySize = arraySize;
            parameter.type = shape->type;
            parameter.rows = shape->rows;
            parameter.columns = shape->columns;
            parameter.flags = shape->matrix ? flags : 0;
            (block >= 0 ? parameters.blocks[block].values : parameters.values).push_back(parameter);
        }
        else if (block < 0 && IsSamplerType(glType))
        {
            gl.glUniform1i(location, textureUnit);
            parameters.textures.push_back({name, textureUnit, glType});
            ++textureUnit;
        }
    }
    return parameters;
}

GlslUniformCache::GlslUniformCache(const GlslProgramParameters& parameters)
    : m_Parameters(parameters)
{
    std::uint32_t offset = 0;
    for (const GlslValueParameter& parameter : parameters.values)
    {
        m_Offsets.push_back(offset);
        offset += static_cast<std::uint32_t>(GlWordsPerElement(parameter) * ElementCount(parameter));
    }
    m_Offsets.push_back(offset);
    for (std::size_t i = 0; i < parameters.values.size(); ++i)
    {
        const GlslValueParameter& parameter = parameters.values[i];
        Slot slot;
        slot.offset = m_Offsets[i];
        slot.words = m_Offsets[i + 1] - m_Offsets[i];
        slot.elementBytes = static_cast<std::uint32_t>(ElementSize(static_cast<int>(i)));
        slot.location = parameter.location;
        slot.maxElements = static_cast<std::uint32_t>(ElementCount(parameter));
        slot.direct = parameter.type == kGlslValueFloat && !parameter.IsMatrix() &&
                      (parameter.columns == 1 || parameter.columns == 4);
        slot.vector = parameter.columns == 4;
        m_Slots.push_back(slot);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t nanWord = 0;
    std::memcpy(&nanWord, &nan, 4);
    m_Words.assign(offset, nanWord);
}

int GlslUniformCache::ElementSize(int parameterIndex) const
{
    return SectionElementBytes(m_Parameters.values[parameterIndex]);
}

bool GlslUniformCache::Unchanged(int parameterIndex, const void* words, std::size_t wordCount)
{
    const std::uint32_t begin = m_Offsets[parameterIndex];
    wordCount = std::min<std::size_t>(wordCount, m_Offsets[parameterIndex + 1] - begin);
    std::uint32_t* cached = m_Words.data() + begin;
    if (wordCount <= kMaxComparedWords && std::memcmp(cached, words, wordCount * 4) == 0)
        return true;
    std::memcpy(cached, words, wordCount * 4);
    return false;
}

void GlslUniformCache::Upload(CallLayerGLES& layer, int parameterIndex, const float* source,
                              int count)
{
    if (parameterIndex < 0 || parameterIndex >= static_cast<int>(m_Parameters.values.size()) ||
        count <= 0)
        return;
    const GlslValueParameter& parameter = m_Parameters.values[parameterIndex];
    count = std::min(count, static_cast<int>(ElementCount(parameter)));
    GLEntryPoints& gl = layer.gl;
    const int location = parameter.location;
    if (parameter.IsMatrix())
    {
        const bool three = parameter.rows == 3 && parameter.columns == 3;
        if (!three && !(parameter.rows == 4 && parameter.columns == 4))
            return;
        const std::size_t words = static_cast<std::size_t>(count) * (three ? 9 : 16);
        UploadScratch scratch(words);
        float* packed = reinterpret_cast<float*>(scratch.Words());
        for (int element = 0; element < count; ++element)
        {
            const float* matrix = source + element * 16;
            if (three)
                for (int column = 0; column < 3; ++column)
                    std::memcpy(packed + element * 9 + column * 3, matrix + column * 4, 12);
            else
                std::memcpy(packed + element * 16, matrix, 64);
        }
        if (Unchanged(parameterIndex, packed, words))
            return;
        const bool vectors = (parameter.flags & kGlslParamVectorArray) != 0;
        if (three)
            vectors ? gl.glUniform3fv(location, count * 3, packed)
                    : gl.glUniformMatrix3fv(location, count, GL_FALSE, packed);
        else
            vectors ? gl.glUniform4fv(location, count * 4, packed)
                    : gl.glUniformMatrix4fv(location, count, GL_FALSE, packed);
        return;
    }
    const int columns = parameter.columns;
    const bool isFloat = parameter.type == kGlslValueFloat;
    const std::size_t words = static_cast<std::size_t>(count) * columns;
    // Float scalars and four-component vectors are laid out as GL takes them.
    if (isFloat && (columns == 1 || columns == 4))
    {
        if (Unchanged(parameterIndex, source, words))
            return;
        columns == 1 ? gl.glUniform1fv(location, count, source)
                     : gl.glUniform4fv(location, count, source);
        return;
    }
    // Scalars come one float per element, vectors four.
    const int stride = columns == 1 ? 1 : 4;
    UploadScratch scratch(words);
    std::uint32_t* packed = scratch.Words();
    for (int element = 0; element < count; ++element)
    {
        for (int c = 0; c < columns; ++c)
        {
            const float value = source[element * stride + c];
            if (isFloat)
            {
                std::memcpy(&packed[element * columns + c], &value, 4);
            }
            else
            {
                const auto integer = static_cast<std::int32_t>(value);
                std::memcpy(&packed[element * columns + c], &integer, 4);
            }
        }
    }
    if (Unchanged(parameterIndex, packed, words))
        return;
    const auto* floats = reinterpret_cast<const GLfloat*>(packed);
    const auto* ints = reinterpret_cast<const GLint*>(packed);
    const auto* uints = reinterpret_cast<const GLuint*>(packed);
    const bool isUnsigned = parameter.type == kGlslValueUInt;
    switch (columns)
    {
    case 1:
        isFloat ? gl.glUniform1fv(location, count, floats)
                : isUnsigned ? gl.glUniform1uiv(location, count, uints)
                             : gl.glUniform1iv(location, count, ints);
        break;
    case 2:
        isFloat ? gl.glUniform2fv(location, count, floats)
                : isUnsigned ? gl.glUniform2uiv(location, count, uints)
                             : gl.glUniform2iv(location, count, ints);
        break;
    case 3:
        isFloat ? gl.glUniform3fv(location, count, floats)
                : isUnsigned ? gl.glUniform3uiv(location, count, uints)
                             : gl.glUniform3iv(location, count, ints);
        break;
    default:
        isFloat ? gl.glUniform4fv(location, count, floats)
                : isUnsigned ? gl.glUniform4uiv(location, count, uints)
                             : gl.glUniform4iv(location, count, ints);
        break;
    }
}

std::size_t GlslUniformCache::UploadSection(CallLayerGLES& layer, const std::uint8_t* stream,
                                            std::size_t size)
{
    const auto elementBytes = [this](int index) -> std::size_t {
        return index < static_cast<int>(m_Slots.size()) ? m_Slots[index].elementBytes : 0;
    };
    const auto visit = [this, &layer](int index, std::uint16_t count, const std::uint8_t* data,
                                      std::size_t bytes) {
        const Slot& slot = m_Slots[index];
        const bool aligned = (reinterpret_cast<std::uintptr_t>(data) & 3) == 0;
        if (slot.direct && count > 0 && count <= slot.maxElements && aligned)
        {
            // The common record: compare the bytes in place and send them as they are.
            std::uint32_t* cached = m_Words.data() + slot.offset;
            const bool compare = bytes / 4 <= kMaxComparedWords;
            if (!compare || std::memcmp(cached, data, bytes) != 0)
            {
                std::memcpy(cached, data, bytes);
                const auto* values = reinterpret_cast<const GLfloat*>(data);
                slot.vector ? layer.gl.glUniform4fv(slot.location, count, values)
                            : layer.gl.glUniform1fv(slot.location, count, values);
            }
            return;
        }
        if (aligned)
        {
            Upload(layer, index, reinterpret_cast<const float*>(data), count);
            return;
        }
        std::vector<float> copy(bytes / 4);
        std::memcpy(copy.data(), data, bytes);
        Upload(layer, index, copy.data(), count);
    };
    return WalkSection(stream, size, elementBytes, visit);
}

namespace
{
// Writes `count` elements of one block member from the engine's layout into the buffer copy.
void WriteBlockMember(ConstantBuffersGLES& buffers, int record,
                      const GlslValueParameter& parameter, const std::uint8_t* source, int count)
{
    count = std::min(count, static_cast<int>(ElementCount(parameter)));
    if (count <= 0)
        return;
    if (parameter.IsMatrix())
    {
        const bool three = parameter.rows == 3 && parameter.columns == 3;
        if (!three && !(parameter.rows == 4 && parameter.columns == 4))
            return;
        // In a block every matrix column starts on 16 bytes, so a 3 x 3 matrix is the first
        // three 16-byte columns of the engine's 4 x 4 form. Packing its columns at 12 bytes
        // would shift every column after the first.
        const std::size_t matrixBytes = three ? 48 : 64;
        const std::size_t bytes = static_cast<std::size_t>(count) * matrixBytes;
        UploadScratch scratch(bytes / 4);
        auto* packed = reinterpret_cast<std::uint8_t*>(scratch.Words());
        for (int element = 0; element < count; ++element)
            std::memcpy(packed + element * matrixBytes, source + element * 64, matrixBytes);
        buffers.SetData(record, parameter.location, packed, static_cast<int>(bytes));
        return;
    }
    const int columns = parameter.columns;
    const int stride = columns == 1 ? 4 : 16;
    // One element takes only its components; several each take a 16-byte slot.
    const int written = count == 1 ? columns * 4 : 16;
    const std::size_t bytes = static_cast<std::size_t>(count) * written;
    if (parameter.type == kGlslValueFloat && written == stride)
    {
        buffers.SetData(record, parameter.location, source, static_cast<int>(bytes));
        return;
    }
    UploadScratch scratch(bytes / 4);
    std::uint32_t* packed = scratch.Words();
    std::memset(packed, 0, bytes);
    for (int element = 0; element < count; ++element)
        for (int c = 0; c < columns; ++c)
        {
            float value = 0.0f;
            std::memcpy(&value, source + element * stride + c * 4, 4);
            std::uint32_t& word = packed[element * (written / 4) + c];
            if (parameter.type == kGlslValueFloat)
            {
                std::memcpy(&word, &value, 4);
            }
            else
            {
                const auto integer = static_cast<std::int32_t>(value);
                std::memcpy(&word, &integer, 4);
            }
        }
    buffers.SetData(record, parameter.location, packed, static_cast<int>(bytes));
}
} // namespace

std::size_t WriteBlockSection(ConstantBuffersGLES& buffers, int record,
                              const GlslUniformBlock& block, const std::uint8_t* stream,
                              std::size_t size)
{
    const auto elementBytes = [&block](int index) -> std::size_t {
        return index < static_cast<int>(block.values.size())
                   ? static_cast<std::size_t>(SectionElementBytes(block.values[index]))
                   : 0;
    };
    const auto visit = [&](int index, std::uint16_t count, const std::uint8_t* data, std::size_t) {
        WriteBlockMember(buffers, record, block.values[index], data, count);
    };
    return WalkSection(stream, size, elementBytes, visit);
}
