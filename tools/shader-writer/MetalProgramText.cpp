#include "tools/shader-writer/MetalProgramText.h"

#include "Platform/Metal/MetalShaderCompiler.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/metal/MetalProgramReflection.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace
{
struct Block
{
    bool taken;
    bool parentTaken;
    bool sawElse;
};

// The directive's word and its argument ("#ifdef" and "KEYWORD"), empty when the line is none.
bool Directive(const std::string& line, std::string& word, std::string& argument)
{
    std::istringstream in(line);
    if (!(in >> word) || word.empty() || word[0] != '#')
        return false;
    in >> argument;
    return word == "#ifdef" || word == "#ifndef" || word == "#else" || word == "#endif";
}

// The program bytes of one entry function: {source offset S, entry name from byte 4, text}.
std::string ProgramBytes(const std::string& entry, const std::string& text)
{
    const auto offset = static_cast<std::uint32_t>(4 + entry.size() + 1);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(offset >> (8 * i));
    bytes += entry;
    bytes += '\0';
    return bytes + text;
}

// The constant buffers and textures the function binds, as the sub-program blob lists them.
void AddBindings(const MetalProgramReflection& reflection, ShaderSourceEntry& entry)
{
    entry.groups.push_back({}); // no values outside constant buffers
    for (const MetalProgramReflection::ConstantBuffer& buffer : reflection.constantBuffers)
    {
        ShaderSourceGroup group{buffer.name, static_cast<std::uint32_t>(buffer.size), {}};
        for (const MetalProgramReflection::Member& member : buffer.members)
            group.parameters.push_back({member.name, static_cast<std::uint32_t>(member.type),
                                        member.rows, member.columns, member.matrix ? 1u : 0u,
                                        static_cast<std::uint32_t>(member.arraySize),
                                        static_cast<std::uint32_t>(member.offset)});
        entry.groups.push_back(std::move(group));
        entry.bindings.push_back({buffer.name, 1, static_cast<std::uint32_t>(buffer.index), 0});
    }
    for (const MetalProgramReflection::Texture& texture : reflection.textures)
    {
        const std::uint32_t sampler =
            texture.samplerIndex < 0 ? 0xFFFFFFu : static_cast<std::uint32_t>(texture.samplerIndex);
        entry.bindings.push_back({texture.name, 0, static_cast<std::uint32_t>(texture.index),
                                  sampler << 8 | static_cast<std::uint32_t>(texture.dimension)});
    }
}

ShaderSourceEntry Entry(const CompiledMetalEntry& compiled, std::int32_t type,
                        const std::string& text, const std::vector<std::string>& keywords)
{
    ShaderSourceEntry entry;
    entry.programType = type;
    entry.keywords = keywords;
    entry.code = ProgramBytes(compiled.name, text);
    AddBindings(ReflectMetalFunction(text, compiled.name), entry);
    return entry;
}
} // namespace

bool MetalVariantText(const std::string& text, const std::vector<std::string>& keywords,
                      std::string& out, std::string& error)
{
    std::vector<Block> blocks;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    out.clear();
    while (std::getline(lines, line))
    {
        ++number;
        const bool taking = blocks.empty() || blocks.back().taken;
        std::string word, argument;
        if (!Directive(line, word, argument))
        {
            out += (taking ? line : "") + "\n";
            continue;
        }
        out += "\n";
        if (word == "#ifdef" || word == "#ifndef")
        {
            if (argument.empty())
            {
                error = "line " + std::to_string(number) + ": " + word + " needs a keyword";
                return false;
            }
            const bool defined =
                std::find(keywords.begin(), keywords.end(), argument) != keywords.end();
            blocks.push_back({taking && defined == (word == "#ifdef"), taking, false});
        }
        else if (blocks.empty() || (word == "#else" && blocks.back().sawElse))
        {
            error = "line " + std::to_string(number) + ": " + word + " without its #ifdef";
            return false;
        }
        else if (word == "#else")
            blocks.back() = {blocks.back().parentTaken && !blocks.back().taken,
                             blocks.back().parentTaken, true};
        else
            blocks.pop_back();
    }
    if (!blocks.empty())
    {
        error = "an #ifdef is not closed by #endif";
        return false;
    }
    return true;
}

bool CompileMetalVariant(const std::string& text, const std::vector<std::string>& keywords,
                         const std::string& where, ShaderSourceEntry& vertex,
                         ShaderSourceEntry& fragment, std::string& error)
{
    const MetalShaderCompilation compilation = CompileMetalShaderText(text);
    if (compilation.failed)
    {
        error = where + ": the Metal text does not compile:\n" + compilation.report;
        return false;
    }
    const CompiledMetalEntry* stages[2] = {};
    for (const CompiledMetalEntry& entry : compilation.entries)
    {
        const int stage = entry.type == MTLFunctionTypeVertex     ? 0
                          : entry.type == MTLFunctionTypeFragment ? 1
                                                                  : -1;
        if (stage < 0 || stages[stage] != nullptr)
        {
            error = where + ": the Metal text must hold one vertex and one fragment function, "
                            "and no other (\"" + entry.name + "\")";
            return false;
        }
        stages[stage] = &entry;
    }
    if (stages[0] == nullptr || stages[1] == nullptr)
    {
        error = where + ": the Metal text must hold one vertex and one fragment function";
        return false;
    }
    vertex = Entry(*stages[0], kShaderGpuProgramMetalVS, text, keywords);
    fragment = Entry(*stages[1], kShaderGpuProgramMetalFS, text, keywords);
    return true;
}
