#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CallLayerGLES;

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

// One plain uniform of a linked program, with the HLSL converter's naming resolved.
struct GlslValueParameter
{
    std::string name;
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

struct GlslProgramParameters
{
    std::vector<GlslValueParameter> values;
    std::vector<GlslTextureParameter> textures;
};

// Reads the active plain uniforms and samplers of a linked program. Samplers get texture units
// in order (set with glUniform1i, so the program is made current). Block members are left to
// the constant-buffer path. Array uniforms whose name lacks "[0]" are logged and skipped.
GlslProgramParameters ReflectGlslParameters(CallLayerGLES& gl, std::uint32_t program);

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
