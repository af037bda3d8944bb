#include "tools/shader-writer/MetalProgramText.h"

#include "Platform/Metal/MTLFunction.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/NSError.h"
#include "Runtime/GfxDevice/metal/MetalProgramReflection.h"
#include "tools/shader-writer/ShaderSource.h"

#include <algorithm>
#include <sstream>

namespace
{
// The directive of a line starting with '#' (after blanks), split into its word and argument.
bool Directive(const std::string& line, std::string& word, std::string& argument)
{
    std::istringstream in(line);
    in >> word;
    if (word.empty() || word[0] != '#')
        return false;
    in >> argument;
    return true;
}
} // namespace

bool MetalVariantText(const std::string& text, const std::vector<std::string>& keywords,
                      std::string& variant, std::string& error)
{
    // Per open block: whether its current branch is kept, and whether an "#else" was seen.
    struct Block
    {
        bool keep;
        bool parentKeeps;
        bool inElse;
    };
    std::vector<Block> blocks;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    variant.clear();
    const auto keeping = [&] { return blocks.empty() || blocks.back().keep; };
    while (std::getline(in, line))
    {
        ++number;
        std::string word, argument;
        if (!Directive(line, word, argument) || word == "#include")
        {
            if (keeping())
                variant += line + "\n";
            continue;
        }
        const bool defined = std::find(keywords.begin(), keywords.end(), argument) != keywords.end();
        if ((word == "#ifdef" || word == "#ifndef") && !argument.empty())
            blocks.push_back({keeping() && defined == (word == "#ifdef"), keeping(), false});
        else if (word == "#else" && !blocks.empty() && !blocks.back().inElse)
            blocks.back() = {blocks.back().parentKeeps && !blocks.back().keep, blocks.back().parentKeeps, true};
        else if (word == "#endif" && !blocks.empty())
            blocks.pop_back();
        else
        {
            error = "line " + std::to_string(number) + ": \"" + line +
                    "\" is no #ifdef, #ifndef, #else or #endif that fits";
            return false;
        }
    }
    if (!blocks.empty())
    {
        error = "an #ifdef or #ifndef is not closed by #endif";
        return false;
    }
    return true;
}

bool ValidateMetalProgram(const std::string& text, const std::string& where, std::string& error)
{
    AutoreleasePool pool;
    NSError* failure = nullptr;
    auto library = MTLRef<MTLLibrary>::Adopt(MTLLibrary::NewWithSource(text.c_str(), &failure));
    if (!library)
    {
        error = where + ": the Metal text does not compile:\n" +
                (failure != nullptr ? failure->localizedFailureReason() : "");
        return false;
    }
    const std::pair<const char*, MTLFunctionType> entries[] = {
        {kMetalVertexEntry, MTLFunctionTypeVertex}, {kMetalFragmentEntry, MTLFunctionTypeFragment}};
    for (const auto& [name, type] : entries)
    {
        auto function = MTLRef<MTLFunction>::Adopt(library->newFunctionWithName(name));
        if (!function || function->functionType() != type)
        {
            error = where + ": the Metal text has no " +
                    (type == MTLFunctionTypeVertex ? "vertex" : "fragment") + " function \"" + name + "\"";
            return false;
        }
    }
    return true;
}

void ListMetalBindings(const std::string& text, const char* entry, ShaderSourceVariant& variant)
{
    const MetalProgramReflection reflection = ReflectMetalFunction(text, entry);
    variant.groups.push_back({}); // no values outside constant buffers
    for (const MetalProgramReflection::ConstantBuffer& buffer : reflection.constantBuffers)
    {
        ShaderSourceGroup group{buffer.name, static_cast<std::uint32_t>(buffer.size), {}};
        for (const MetalProgramReflection::Member& member : buffer.members)
            group.parameters.push_back({member.name, static_cast<std::uint32_t>(member.type),
                                        member.rows, member.columns, member.matrix ? 1u : 0u,
                                        static_cast<std::uint32_t>(member.arraySize),
                                        static_cast<std::uint32_t>(member.offset)});
        variant.groups.push_back(std::move(group));
        variant.bindings.push_back({buffer.name, 1, static_cast<std::uint32_t>(buffer.index), 0});
    }
    for (const MetalProgramReflection::Texture& texture : reflection.textures)
    {
        const std::uint32_t sampler =
            texture.samplerIndex < 0 ? 0xFFFFFFu : static_cast<std::uint32_t>(texture.samplerIndex);
        variant.bindings.push_back({texture.name, 0, static_cast<std::uint32_t>(texture.index),
                                    sampler << 8 | static_cast<std::uint32_t>(texture.dimension)});
    }
}
