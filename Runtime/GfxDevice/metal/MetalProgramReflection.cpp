#include "Runtime/GfxDevice/metal/MetalProgramReflection.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace
{
// Identifiers, numbers and single punctuation characters ("[[" stays two "[").
std::vector<std::string> Tokenize(const std::string& source)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    const std::size_t n = source.size();
    while (i < n)
    {
        const char c = source[i];
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            ++i;
        }
        else if (c == '/' && i + 1 < n && source[i + 1] == '/')
        {
            while (i < n && source[i] != '\n')
                ++i;
        }
        else if (c == '/' && i + 1 < n && source[i + 1] == '*')
        {
            const std::size_t end = source.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        }
        else if (c == '#')
        {
            while (i < n && source[i] != '\n')
                ++i;
        }
        else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
        {
            const std::size_t start = i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '_' ||
                             source[i] == '.'))
                ++i;
            tokens.push_back(source.substr(start, i - start));
        }
        else
        {
            tokens.emplace_back(1, c);
            ++i;
        }
    }
    return tokens;
}

struct Declaration
{
    std::vector<std::string> typeTokens;
    std::string name;
    std::int32_t arraySize = 0;
    // The attribute written as [[kind(value)]] or [[kind]]; empty when none.
    std::string attribute;
    std::int32_t attributeValue = -1;
};

// One declaration out of tokens [begin, end): type tokens, a name, an optional [N] and an
// optional [[attribute(n)]].
Declaration ParseDeclaration(const std::vector<std::string>& t, std::size_t begin, std::size_t end)
{
    Declaration declaration;
    std::size_t i = begin;
    std::vector<std::string> words;
    while (i < end)
    {
        if (t[i] == "[" && i + 1 < end && t[i + 1] == "[")
        {
            i += 2;
            if (i < end)
                declaration.attribute = t[i++];
            if (i < end && t[i] == "(")
            {
                if (i + 1 < end)
                    declaration.attributeValue = std::atoi(t[i + 1].c_str());
                while (i < end && t[i] != ")")
                    ++i;
                ++i;
            }
            while (i < end && t[i] != "]")
                ++i;
            i += 2;
            continue;
        }
        if (t[i] == "[")
        {
            if (i + 1 < end)
                declaration.arraySize = std::atoi(t[i + 1].c_str());
            while (i < end && t[i] != "]")
                ++i;
            ++i;
            continue;
        }
        words.push_back(t[i++]);
    }
    if (!words.empty())
    {
        declaration.name = words.back();
        words.pop_back();
    }
    declaration.typeTokens = std::move(words);
    return declaration;
}

struct ScalarShape
{
    std::int32_t type = -1; // -1: not a value type
    int columns = 1;
    int matrixColumns = 0; // floatCxR: C
};

ScalarShape ShapeOf(const std::string& typeName)
{
    static const std::pair<const char*, int> kBases[] = {
        {"float", 0}, {"half", 0}, {"int", 1}, {"uint", 1}, {"short", 1}, {"ushort", 1}, {"bool", 2}};
    ScalarShape shape;
    for (const auto& [base, type] : kBases)
    {
        const std::size_t length = std::char_traits<char>::length(base);
        if (typeName.compare(0, length, base) != 0)
            continue;
        const std::string rest = typeName.substr(length);
        if (rest.empty())
        {
            shape.type = type;
            return shape;
        }
        if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '4')
        {
            shape.type = type;
            shape.columns = rest[0] - '0';
            return shape;
        }
        if (rest.size() == 3 && rest[1] == 'x' && type == 0)
        {
            shape.type = 0;
            shape.matrixColumns = rest[0] - '0';
            shape.columns = rest[2] - '0';
            return shape;
        }
    }
    return shape;
}

std::int32_t RoundUp(std::int32_t value, std::int32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Lays a struct's members out as std140 does (the layer's constant blocks).
MetalProgramReflection::ConstantBuffer LayOut(const std::vector<Declaration>& members)
{
    MetalProgramReflection::ConstantBuffer buffer;
    std::int32_t offset = 0;
    static const std::string kMatrixPrefix = "hlslcc_mtx";
    for (const Declaration& member : members)
    {
        if (member.typeTokens.empty())
            continue;
        const ScalarShape shape = ShapeOf(member.typeTokens.back());
        if (shape.type < 0)
            continue;
        MetalProgramReflection::Member entry;
        entry.type = shape.type;
        entry.name = member.name;
        std::int32_t size = 0;
        std::int32_t alignment = 16;
        if (shape.matrixColumns > 0)
        {
            entry.matrix = true;
            entry.rows = static_cast<std::uint8_t>(shape.columns);
            entry.columns = static_cast<std::uint8_t>(shape.matrixColumns);
            entry.arraySize = member.arraySize;
            size = shape.matrixColumns * 16 * std::max(1, member.arraySize);
        }
        else if (member.name.compare(0, kMatrixPrefix.size(), kMatrixPrefix) == 0 &&
                 member.name.size() > kMatrixPrefix.size() + 3 && shape.columns > 1)
        {
            // A matrix written as its columns: hlslcc_mtx<C>x<R><name>[C (times the array)].
            const int columns = member.name[kMatrixPrefix.size()] - '0';
            const int rows = member.name[kMatrixPrefix.size() + 2] - '0';
            entry.matrix = true;
            entry.rows = static_cast<std::uint8_t>(rows);
            entry.columns = static_cast<std::uint8_t>(columns);
            entry.name = member.name.substr(kMatrixPrefix.size() + 3);
            const int count = columns > 0 ? std::max(1, member.arraySize) / columns : 1;
            entry.arraySize = count > 1 ? count : 0;
            size = 16 * std::max(1, member.arraySize);
        }
        else if (member.arraySize > 0)
        {
            entry.columns = static_cast<std::uint8_t>(shape.columns);
            entry.arraySize = member.arraySize;
            size = 16 * member.arraySize;
        }
        else
        {
            entry.columns = static_cast<std::uint8_t>(shape.columns);
            alignment = shape.columns == 1 ? 4 : shape.columns == 2 ? 8 : 16;
            size = shape.columns == 3 ? 12 : 4 * shape.columns;
        }
        offset = RoundUp(offset, alignment);
        entry.offset = offset;
        offset += size;
        buffer.members.push_back(std::move(entry));
    }
    buffer.size = RoundUp(offset, 16);
    return buffer;
}

int ChannelOfSemantic(const std::string& name, int attribute)
{
    auto has = [&name](const char* word) { return name.find(word) != std::string::npos; };
    if (has("POSITION") || has("in_pos") || has("position"))
        return 0;
    if (has("NORMAL") || has("normal"))
        return 1;
    if (has("COLOR") || has("color") || has("colour"))
        return 2;
    if (has("TANGENT") || has("tangent"))
        return 7;
    const std::size_t texcoord = name.find("TEXCOORD");
    if (texcoord != std::string::npos)
    {
        const int unit = std::atoi(name.c_str() + texcoord + 8);
        return unit >= 0 && unit < 4 ? 3 + unit : -1;
    }
    return attribute >= 0 && attribute < 8 ? attribute : -1;
}

TextureDimension DimensionOf(const std::string& typeName)
{
    if (typeName.compare(0, 9, "texture3d") == 0)
        return kTexDim3D;
    if (typeName.compare(0, 15, "texturecube_arr") == 0)
        return kTexDimCubeArray;
    if (typeName.compare(0, 11, "texturecube") == 0)
        return kTexDimCube;
    if (typeName.compare(0, 15, "texture2d_array") == 0)
        return kTexDim2DArray;
    return kTexDim2D;
}
} // namespace

std::uint32_t MetalProgramReflection::ChannelMask() const
{
    std::uint32_t mask = 0;
    for (int channel = 0; channel < 8; ++channel)
        if (channelAttribute[channel] >= 0)
            mask |= 1u << channel;
    return mask;
}

MetalProgramReflection ReflectMetalFunction(const std::string& source, const std::string& entry)
{
    MetalProgramReflection reflection;
    const std::vector<std::string> t = Tokenize(source);
    std::map<std::string, std::vector<Declaration>> structs;
    std::size_t functionArguments = t.size();
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
    {
        if (t[i] == "struct" && i + 2 < t.size() && t[i + 2] == "{")
        {
            std::vector<Declaration> members;
            std::size_t j = i + 3;
            std::size_t start = j;
            for (; j < t.size() && t[j] != "}"; ++j)
                if (t[j] == ";")
                {
                    members.push_back(ParseDeclaration(t, start, j));
                    start = j + 1;
                }
            structs[t[i + 1]] = std::move(members);
            i = j;
        }
        else if ((t[i] == "vertex" || t[i] == "fragment" || t[i] == "kernel") && i + 3 < t.size() &&
                 t[i + 2] == entry && t[i + 3] == "(")
        {
            functionArguments = i + 4;
            break;
        }
    }
    if (functionArguments >= t.size())
        return reflection;
    std::vector<Declaration> arguments;
    int depth = 0;
    std::size_t start = functionArguments;
    for (std::size_t j = functionArguments; j < t.size(); ++j)
    {
        if (t[j] == "(" || t[j] == "<")
            ++depth;
        else if ((t[j] == ")" || t[j] == ">") && depth > 0)
            --depth;
        else if (t[j] == ")" || (t[j] == "," && depth == 0))
        {
            if (j > start)
                arguments.push_back(ParseDeclaration(t, start, j));
            start = j + 1;
            if (t[j] == ")")
                break;
        }
    }
    std::map<std::string, std::int32_t> samplers;
    for (const Declaration& argument : arguments)
        if (argument.attribute == "sampler")
            samplers[argument.name] = argument.attributeValue;
    for (const Declaration& argument : arguments)
    {
        if (argument.typeTokens.empty())
            continue;
        const std::string& first = argument.typeTokens.front();
        if (argument.attribute == "buffer" && first == "constant")
        {
            std::string typeName;
            for (const std::string& word : argument.typeTokens)
                if (word != "constant" && word != "&" && word != "*" && word != "const")
                    typeName = word;
            const auto found = structs.find(typeName);
            if (found == structs.end())
                continue;
            MetalProgramReflection::ConstantBuffer buffer = LayOut(found->second);
            buffer.name = argument.name;
            buffer.index = argument.attributeValue;
            reflection.constantBuffers.push_back(std::move(buffer));
        }
        else if (argument.attribute == "buffer")
        {
            reflection.deviceBuffers.emplace_back(argument.name, argument.attributeValue);
        }
        else if (argument.attribute == "texture")
        {
            MetalProgramReflection::Texture texture;
            texture.name = argument.name;
            texture.index = argument.attributeValue;
            texture.dimension = DimensionOf(first);
            const auto sampler = samplers.find("sampler" + argument.name);
            texture.samplerIndex = sampler != samplers.end() ? sampler->second : -1;
            reflection.textures.push_back(std::move(texture));
        }
        else if (argument.attribute == "stage_in")
        {
            const auto found = structs.find(first);
            if (found == structs.end())
                continue;
            for (const Declaration& member : found->second)
            {
                if (member.attribute != "attribute")
                    continue;
                const int channel = ChannelOfSemantic(member.name, member.attributeValue);
                if (channel >= 0 && reflection.channelAttribute[channel] < 0)
                    reflection.channelAttribute[channel] = member.attributeValue;
            }
        }
    }
    return reflection;
}
