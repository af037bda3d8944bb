#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CallLayerGLES;
class ConstantBuffersGLES;

// Value types of a uniform parameter.
enum GlslValueType
{
    kGlslValueFloat = 0,
    kGlslValueInt = 1,
    kGlslValueBool = 2,
    kGlslValueUInt = 5,
};

enum GlslParameterFlags
{
    kGlslParamMatrix = 1,
    // A matrix the shader declares as an array of column vectors.
    kGlslParamVectorArray = 2,
};

// One value uniform of a linked program, with the HLSL converter's naming resolved.
struct GlslValueParameter
{
    std::string name;
    // The GL uniform location, or the byte offset inside its block.
    int location = -1;
    // 0: not an array.
    int arraySize = 0;
    GlslValueType type = kGlslValueFloat;
    int rows = 1;
    int columns = 1;
    std::uint32_t flags = 0;

    bool IsMatrix() const { return (flags & kGlslParamMatrix) != 0 && rows > 1; }
};

struct GlslTextureParameter
{
    std::string name;
    int unit = 0;
    // The GL sampler type.
    std::uint32_t samplerType = 0;
};

// A uniform block: its members go into the device's constant buffer of that name and size,
// bound at the block's binding index.
struct GlslUniformBlock
{
    std::string name;
    std::int32_t nameId = -1;
    int size = 0;
    int binding = 0;
    // 1: the per-instance data of instanced draws.
    int kind = 0;
    std::vector<GlslValueParameter> values;
};

struct GlslProgramParameters
{
    // The plain uniforms.
    std::vector<GlslValueParameter> values;
    std::vector<GlslUniformBlock> blocks;
    std::vector<GlslTextureParameter> textures;
};

// Reads the active uniforms, uniform blocks and samplers of a linked program. Samplers get
// texture units in order (set with glUniform1i, so the program is made current); each block
// is bound at its own index. Array uniforms whose name lacks "[0]" are logged and skipped.
GlslProgramParameters ReflectGlslParameters(CallLayerGLES& gl, std::uint32_t program);

// Writes a value section (laid out as for GlslUniformCache::UploadSection) for the block's
// members into the CPU copy of constant buffer `record`: a single scalar takes 4 bytes, several
// 16 each; a single vector its components, several 16 each; integer types are truncated from
// the floats; 3 x 3 matrices take 36 bytes, 4 x 4 ones 64, other shapes are skipped. Returns
// the bytes read, or 0 when a record runs past `size` or names no member.
std::size_t WriteBlockSection(ConstantBuffersGLES& buffers, int record,
                              const GlslUniformBlock& block, const std::uint8_t* stream,
                              std::size_t size);

// The last values a program's uniforms received: one run of 32-bit words per parameter,
// NaN at first so that the first upload sends everything.
class GlslUniformCache
{
public:
    explicit GlslUniformCache(const GlslProgramParameters& parameters);

    // Uploads `count` elements of the parameter from the engine's layout (4 floats per vector
    // element, 16 per matrix element, 1 per scalar) unless the cached run already holds them.
    // Integer types are truncated from the floats. Matrices other than 3 x 3 and 4 x 4 are
    // never sent. The program must be current.
    void Upload(CallLayerGLES& gl, int parameterIndex, const float* source, int count);

    // Uploads a value section: records of a 16-bit parameter index (-1 ends the section, the
    // terminator taking 4 bytes), a 16-bit element count, then the elements. Returns the bytes
    // read, or 0 when a record runs past `size` or names no parameter (the rest is dropped).
    std::size_t UploadSection(CallLayerGLES& gl, const std::uint8_t* stream, std::size_t size);

    // Bytes per element in a value section.
    int ElementSize(int parameterIndex) const;

private:
    bool Unchanged(int parameterIndex, const void* words, std::size_t wordCount);

    // What a value section record needs of each parameter, looked up once.
    struct Slot
    {
        std::uint32_t offset = 0;
        std::uint32_t words = 0;
        std::uint32_t elementBytes = 0;
        std::int32_t location = -1;
        std::uint32_t maxElements = 1;
        // A float scalar or four-component vector: the section's bytes are what GL takes.
        bool direct = false;
        bool vector = false;
    };

    const GlslProgramParameters& m_Parameters;
    std::vector<Slot> m_Slots;
    std::vector<std::uint32_t> m_Offsets;
    std::vector<std::uint32_t> m_Words;
};
