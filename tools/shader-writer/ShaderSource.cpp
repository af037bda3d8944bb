#include "tools/shader-writer/ShaderSource.h"

#include "Runtime/GfxDevice/GfxStateDescriptions.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "tools/shader-writer/GlslValidation.h"
#include "tools/shader-writer/MetalProgramText.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
// The pass members naming a program file: one GLSL text holding every stage, per platform
// block of the blob, and the sub-program type of its entries.
struct ProgramMember
{
    const char* member;
    std::uint32_t platform;
    std::int32_t programType;
    // The dialect its "#version" line must name.
    bool (*dialect)(const std::string& version);
    const char* dialectName;
};

bool IsES3Version(const std::string& version)
{
    return version == "300 es" || version == "310 es" || version == "320 es";
}

bool IsES2Version(const std::string& version)
{
    return version == "100";
}

bool IsDesktopVersion(const std::string& version)
{
    return !version.empty() && version.find("es") == std::string::npos && version != "100";
}

constexpr ProgramMember kProgramMembers[] = {
    {"program", 9, kShaderGpuProgramGLSLFirst + 2, IsES3Version, "OpenGL ES 3 GLSL"},
    {"programES2", 5, kShaderGpuProgramGLSLFirst + 3, IsES2Version, "OpenGL ES 2 GLSL (100)"},
    {"programGL", 15, kShaderGpuProgramGLSLFirst + 4, IsDesktopVersion, "desktop GLSL"},
};

bool IsMetalText(const std::string& firstLine)
{
    return firstLine == "#include <metal_stdlib>";
}

// The Metal programs: a vertex and a fragment entry per keyword set, of their own types.
constexpr ProgramMember kMetalMember = {"programMetal", 14, kShaderGpuProgramMetalVS, IsMetalText,
                                        "Metal text (its first line \"#include <metal_stdlib>\")"};

// A Metal entry as the device reads it: the offset of the text, the entry's name, the text.
std::string MetalEntryBytes(const char* entry, const std::string& text)
{
    const auto offset = static_cast<std::uint32_t>(4 + std::strlen(entry) + 1);
    std::string bytes(reinterpret_cast<const char*>(&offset), 4);
    bytes += entry;
    bytes += '\0';
    return bytes + text;
}

// What the text's first line names after "#version", empty without one.
std::string VersionOf(const std::string& text)
{
    if (text.rfind("#version ", 0) != 0)
        return "";
    std::string version = text.substr(9, text.find('\n') - 9);
    while (!version.empty() && (version.back() == '\r' || version.back() == ' '))
        version.pop_back();
    return version;
}

using Json = rapidjson::Value;

struct Reader
{
    std::string file;
    std::filesystem::path folder;
    std::string error;
    ShaderSource* out = nullptr;

    bool Fail(const std::string& where, const std::string& what)
    {
        error = file + ": " + where + ": " + what;
        return false;
    }

    bool Text(const Json& object, const char* member, const std::string& where, std::string& value,
              bool required)
    {
        const auto found = object.FindMember(member);
        if (found == object.MemberEnd())
            return !required || Fail(where, std::string("\"") + member + "\" is missing");
        if (!found->value.IsString())
            return Fail(where, std::string("\"") + member + "\" must be a string");
        value = found->value.GetString();
        return true;
    }

    bool Number(const Json& object, const char* member, const std::string& where, float& value)
    {
        const auto found = object.FindMember(member);
        if (found == object.MemberEnd())
            return true;
        if (!found->value.IsNumber())
            return Fail(where, std::string("\"") + member + "\" must be a number");
        value = found->value.GetFloat();
        return true;
    }

    bool Tags(const Json& object, const std::string& where, SerializedTagMap& tags)
    {
        const auto found = object.FindMember("tags");
        if (found == object.MemberEnd())
            return true;
        if (!found->value.IsObject())
            return Fail(where, "\"tags\" must be an object of texts");
        for (const auto& tag : found->value.GetObject())
        {
            if (!tag.value.IsString())
                return Fail(where,
                            std::string("tag \"") + tag.name.GetString() + "\" must be a text");
            tags.tags[ShaderTagNameToId(tag.name.GetString())] =
                ShaderTagNameToId(tag.value.GetString());
        }
        return true;
    }

    bool Property(const Json& json, const std::string& where)
    {
        static const std::map<std::string, int> kTypes = {
            {"color", 0}, {"vector", 1}, {"float", 2}, {"range", 3}, {"texture", 4}};
        SerializedProperty property;
        std::string name, description, type;
        if (!json.IsObject() || !Text(json, "name", where, name, true) ||
            !Text(json, "description", where, description, false) ||
            !Text(json, "type", where, type, true))
            return error.empty() ? Fail(where, "a property must be an object") : false;
        const auto kind = kTypes.find(type);
        if (kind == kTypes.end())
            return Fail(where, "unknown property type \"" + type + "\"");
        property.m_Name = name.c_str();
        property.m_Description = description.c_str();
        property.m_Type = kind->second;
        const auto value = json.FindMember("default");
        if (kind->second == 4)
        {
            std::string texture = "white";
            if (value != json.MemberEnd() && !Text(json, "default", where, texture, false))
                return false;
            property.m_DefTexture.m_DefaultName = texture.c_str();
            property.m_DefTexture.m_TexDim = 2;
        }
        else if (value != json.MemberEnd())
        {
            if (value->value.IsNumber())
                property.m_DefValue[0] = value->value.GetFloat();
            else if (value->value.IsArray() && value->value.Size() == 4)
                for (unsigned i = 0; i < 4; ++i)
                {
                    if (!value->value[i].IsNumber())
                        return Fail(where, "\"default\" must hold numbers");
                    property.m_DefValue[i] = value->value[i].GetFloat();
                }
            else
                return Fail(where, "\"default\" must be a number or four numbers");
        }
        out->parsed.m_Props.push_back(property);
        return true;
    }

    // A fixed value, or a float property's name in square brackets ("[_ZWrite]").
    bool StateValue(const Json& pass, const char* member, const std::map<std::string, int>& names,
                    const std::string& where, SerializedShaderFloatValue& value)
    {
        const auto found = pass.FindMember(member);
        if (found == pass.MemberEnd())
            return true;
        if (found->value.IsBool())
        {
            value = {found->value.GetBool() ? 1.0f : 0.0f, -1};
            return true;
        }
        if (!found->value.IsString())
            return Fail(where, std::string("\"") + member + "\" must be a text");
        const std::string text = found->value.GetString();
        if (text.size() > 2 && text.front() == '[' && text.back() == ']')
        {
            value = {0.0f, PropertyIdForName(text.substr(1, text.size() - 2).c_str())};
            return true;
        }
        const auto named = names.find(text);
        if (named == names.end())
            return Fail(where, std::string("\"") + member + "\" has no value \"" + text + "\"");
        value = {static_cast<float>(named->second), -1};
        return true;
    }

    bool KeywordSets(const Json& pass, const std::string& where,
                     std::vector<std::vector<std::string>>& keywordSets)
    {
        keywordSets = {{}};
        const auto variants = pass.FindMember("variants");
        if (variants == pass.MemberEnd())
            return true;
        if (!variants->value.IsArray() || variants->value.Empty())
            return Fail(where, "\"variants\" must be a list of keyword lists");
        keywordSets.clear();
        for (const Json& set : variants->value.GetArray())
        {
            if (!set.IsArray())
                return Fail(where, "each variant must be a list of keywords");
            std::vector<std::string> keywords;
            for (const Json& keyword : set.GetArray())
            {
                if (!keyword.IsString() || keyword.GetStringLength() == 0)
                    return Fail(where, "keywords must be non-empty texts");
                keywords.push_back(keyword.GetString());
            }
            keywordSets.push_back(keywords);
        }
        return true;
    }

    ShaderSourcePlatform& PlatformPart(const ProgramMember& member)
    {
        for (ShaderSourcePlatform& part : out->platforms)
            if (part.platform == member.platform)
                return part;
        out->platforms.push_back({member.platform, member.programType, {}});
        return out->platforms.back();
    }

    // The text of the program file the pass member names.
    bool ProgramText(const Json& pass, const ProgramMember& member, const std::string& where,
                     std::string& programFile, std::string& text)
    {
        if (!Text(pass, member.member, where, programFile, true))
            return false;
        std::ifstream in(folder / programFile, std::ios::binary);
        if (!in)
            return Fail(where, "cannot read the program \"" + programFile + "\"");
        std::ostringstream read;
        read << in.rdbuf();
        text = read.str();
        return true;
    }

    // One platform's program of the pass: a sub-program per keyword set, each text checked.
    bool PlatformProgram(const Json& pass, const ProgramMember& member, const std::string& where,
                         const std::vector<std::vector<std::string>>& keywordSets,
                         SerializedPass& stored)
    {
        std::string programFile, text;
        if (!ProgramText(pass, member, where, programFile, text))
            return false;
        if (!member.dialect(VersionOf(text)))
            return Fail(where, "\"" + programFile + "\" is no " + member.dialectName +
                                   " (its first line must be a fitting \"#version\")");
        ShaderSourcePlatform& part = PlatformPart(member);
        for (const std::vector<std::string>& keywords : keywordSets)
        {
            ShaderSourceVariant variant{keywords, VariantText(text, keywords)};
            const std::string variantWhere =
                where + ", " + programFile + ", variant [" + Joined(keywords) + "]";
            std::string invalid;
            if (!ValidateGlslStages(variant.text, file + ": " + variantWhere, invalid))
            {
                error = invalid;
                return false;
            }
            SerializedSubProgram sub;
            sub.m_GpuProgramType = member.programType;
            sub.m_BlobIndex = static_cast<std::uint32_t>(part.variants.size());
            for (const std::string& keyword : keywords)
                sub.m_KeywordSet.Enable(ShaderKeyword::Create(keyword.c_str()));
            for (int stage = 1; stage <= 2; ++stage)
                stored.m_Programs[stage].m_SubPrograms.push_back(sub);
            part.variants.push_back(std::move(variant));
        }
        return true;
    }

    // The pass's Metal program: per keyword set the text resolved for it and checked, stored
    // as a vertex entry and a fragment entry.
    bool MetalProgram(const Json& pass, const std::string& where,
                      const std::vector<std::vector<std::string>>& keywordSets, SerializedPass& stored)
    {
        std::string programFile, text;
        if (!ProgramText(pass, kMetalMember, where, programFile, text))
            return false;
        if (!kMetalMember.dialect(text.substr(0, text.find('\n'))))
            return Fail(where, "\"" + programFile + "\" is no " + kMetalMember.dialectName);
        ShaderSourcePlatform& part = PlatformPart(kMetalMember);
        for (const std::vector<std::string>& keywords : keywordSets)
        {
            const std::string variantWhere =
                where + ", " + programFile + ", variant [" + Joined(keywords) + "]";
            std::string variantText, invalid;
            if (!MetalVariantText(text, keywords, variantText, invalid))
                return Fail(variantWhere, invalid);
            if (!ValidateMetalProgram(variantText, file + ": " + variantWhere, invalid))
            {
                error = invalid;
                return false;
            }
            const std::pair<int, std::int32_t> stages[] = {{1, kShaderGpuProgramMetalVS},
                                                           {2, kShaderGpuProgramMetalFS}};
            for (const auto& [stage, type] : stages)
            {
                SerializedSubProgram sub;
                sub.m_GpuProgramType = type;
                sub.m_BlobIndex = static_cast<std::uint32_t>(part.variants.size());
                for (const std::string& keyword : keywords)
                    sub.m_KeywordSet.Enable(ShaderKeyword::Create(keyword.c_str()));
                stored.m_Programs[stage].m_SubPrograms.push_back(sub);
                const char* entry = stage == 1 ? kMetalVertexEntry : kMetalFragmentEntry;
                part.variants.push_back({keywords, MetalEntryBytes(entry, variantText), type, {}, {}});
                ListMetalBindings(variantText, entry, part.variants.back());
            }
        }
        return true;
    }

    bool Program(const Json& pass, const std::string& where, SerializedPass& stored)
    {
        std::vector<std::vector<std::string>> keywordSets;
        if (!KeywordSets(pass, where, keywordSets))
            return false;
        stored.m_ProgramMask = 0x6;
        for (const ProgramMember& member : kProgramMembers)
        {
            const bool required = member.platform == kProgramMembers[0].platform;
            if ((required || pass.HasMember(member.member)) &&
                !PlatformProgram(pass, member, where, keywordSets, stored))
                return false;
        }
        return !pass.HasMember(kMetalMember.member) || MetalProgram(pass, where, keywordSets, stored);
    }

    bool Pass(const Json& json, const std::string& where, SerializedSubShader& subShader)
    {
        static const std::map<std::string, int> kFactors = {
            {"Zero", kBlendZero},         {"One", kBlendOne},
            {"DstColor", kBlendDstColor}, {"SrcColor", kBlendSrcColor},
            {"SrcAlpha", kBlendSrcAlpha}, {"OneMinusSrcAlpha", kBlendOneMinusSrcAlpha},
            {"DstAlpha", kBlendDstAlpha}, {"OneMinusDstAlpha", kBlendOneMinusDstAlpha}};
        static const std::map<std::string, int> kCompares = {
            {"Never", kFuncNever},   {"Less", kFuncLess},         {"Equal", kFuncEqual},
            {"LEqual", kFuncLEqual}, {"Greater", kFuncGreater},   {"NotEqual", kFuncNotEqual},
            {"GEqual", kFuncGEqual}, {"Always", kFuncAlways}};
        static const std::map<std::string, int> kCulls = {
            {"Off", kCullOff}, {"Front", kCullFront}, {"Back", kCullBack}};
        static const std::map<std::string, int> kNone;
        if (!json.IsObject())
            return Fail(where, "a pass must be an object");
        SerializedPass pass;
        SerializedShaderState& state = pass.m_State;
        state.zTest = {static_cast<float>(kFuncLEqual), -1};
        state.zWrite = {1.0f, -1};
        state.culling = {static_cast<float>(kCullBack), -1};
        std::string name;
        if (!Text(json, "name", where, name, false) || !Tags(json, where, state.m_Tags) ||
            !StateValue(json, "zTest", kCompares, where, state.zTest) ||
            !StateValue(json, "zWrite", kNone, where, state.zWrite) ||
            !StateValue(json, "cull", kCulls, where, state.culling) ||
            !StateValue(json, "srcBlend", kFactors, where, state.rtBlend[0].srcBlend) ||
            !StateValue(json, "dstBlend", kFactors, where, state.rtBlend[0].destBlend) ||
            !Program(json, where, pass))
            return false;
        // One blend for colour and alpha: devices without separate alpha blending run it.
        state.rtBlend[0].srcBlendAlpha = state.rtBlend[0].srcBlend;
        state.rtBlend[0].destBlendAlpha = state.rtBlend[0].destBlend;
        state.m_Name = name.c_str();
        subShader.m_Passes.push_back(std::move(pass));
        return true;
    }

    bool Shader(const Json& json)
    {
        if (!json.IsObject())
            return Fail("the source", "must be an object");
        std::string name, fallback;
        if (!Text(json, "name", "the source", name, true) ||
            !Text(json, "fallback", "the source", fallback, false))
            return false;
        out->parsed.m_Name = name.c_str();
        out->parsed.m_FallbackName = fallback.c_str();
        const auto properties = json.FindMember("properties");
        if (properties != json.MemberEnd())
        {
            if (!properties->value.IsArray())
                return Fail("\"properties\"", "must be a list");
            for (unsigned i = 0; i < properties->value.Size(); ++i)
                if (!Property(properties->value[i], "property " + std::to_string(i)))
                    return false;
        }
        const auto subShaders = json.FindMember("subShaders");
        if (subShaders == json.MemberEnd() || !subShaders->value.IsArray() ||
            subShaders->value.Empty())
            return Fail("the source", "\"subShaders\" must be a non-empty list");
        for (unsigned s = 0; s < subShaders->value.Size(); ++s)
        {
            const Json& stored = subShaders->value[s];
            const std::string where = "sub-shader " + std::to_string(s);
            if (!stored.IsObject())
                return Fail(where, "must be an object");
            SerializedSubShader subShader;
            float lod = 0.0f;
            if (!Number(stored, "lod", where, lod) || !Tags(stored, where, subShader.m_Tags))
                return false;
            subShader.m_LOD = static_cast<std::int32_t>(lod);
            const auto passes = stored.FindMember("passes");
            if (passes == stored.MemberEnd() || !passes->value.IsArray() || passes->value.Empty())
                return Fail(where, "\"passes\" must be a non-empty list");
            for (unsigned p = 0; p < passes->value.Size(); ++p)
                if (!Pass(passes->value[p], where + ", pass " + std::to_string(p), subShader))
                    return false;
            out->parsed.m_SubShaders.push_back(std::move(subShader));
        }
        return true;
    }

    static std::string Joined(const std::vector<std::string>& keywords)
    {
        std::string joined;
        for (const std::string& keyword : keywords)
            joined += (joined.empty() ? "" : " ") + keyword;
        return joined;
    }

    // The program text with the variant's keywords defined after its "#version" line.
    static std::string VariantText(const std::string& text, const std::vector<std::string>& keywords)
    {
        std::string defines;
        for (const std::string& keyword : keywords)
            defines += "#define " + keyword + " 1\n";
        if (defines.empty())
            return text;
        const std::size_t end = text.rfind("#version", 0) == 0 ? text.find('\n') : std::string::npos;
        if (end == std::string::npos)
            return defines + text;
        return text.substr(0, end + 1) + defines + text.substr(end + 1);
    }
};
} // namespace

bool ReadShaderSource(const std::string& path, ShaderSource& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read the source '" + path + "'";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    if (document.HasParseError())
    {
        error = path + ": not JSON at byte " + std::to_string(document.GetErrorOffset()) + ": " +
                rapidjson::GetParseError_En(document.GetParseError());
        return false;
    }
    Reader reader;
    reader.file = path;
    reader.folder = std::filesystem::path(path).parent_path();
    reader.out = &out;
    if (!reader.Shader(document))
    {
        error = reader.error;
        return false;
    }
    return true;
}
