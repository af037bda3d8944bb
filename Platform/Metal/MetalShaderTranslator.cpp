#include "Platform/Metal/MetalShaderTranslator.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace
{
struct Token
{
    enum Kind
    {
        Identifier,
        Number,
        Punct,
        End
    };
    Kind kind = End;
    std::string text;
    int line = 0;
    int column = 0;
    bool spaceBefore = false;
};

// Thrown inside the translator at the first construct outside the subset.
struct SubsetError
{
    int line;
    int column;
    std::string message;
};

[[noreturn]] void Fail(const Token& at, const std::string& message)
{
    throw SubsetError{at.line, at.column, message};
}

// ---- Tokens ----------------------------------------------------------------------------------

std::vector<Token> Tokenize(const std::string& source)
{
    static const char* const kPairs[] = {"::", "->", "++", "--", "+=", "-=", "*=", "/=", "==", "!=",
                                         "<=", ">=", "&&", "||", "|=", "&=", "^=", "%="};
    std::vector<Token> tokens;
    int line = 1;
    std::size_t lineStart = 0;
    bool space = true;
    bool atLineStart = true;
    for (std::size_t i = 0; i < source.size();)
    {
        const char c = source[i];
        const int column = static_cast<int>(i - lineStart) + 1;
        if (c == '\n')
        {
            ++line;
            lineStart = ++i;
            space = atLineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) || c == '\0')
        {
            ++i;
            space = true;
            continue;
        }
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/')
        {
            while (i < source.size() && source[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '*')
        {
            const std::size_t close = source.find("*/", i + 2);
            const std::size_t stop = close == std::string::npos ? source.size() : close + 2;
            for (; i < stop; ++i)
                if (source[i] == '\n')
                {
                    ++line;
                    lineStart = i + 1;
                }
            space = true;
            continue;
        }
        if (c == '#' && atLineStart)
        {
            const std::size_t end = source.find('\n', i);
            std::string directive = source.substr(i, end == std::string::npos ? std::string::npos : end - i);
            directive.erase(std::remove_if(directive.begin(), directive.end(),
                                           [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) || ch == '\0'; }),
                            directive.end());
            if (directive != "#include<metal_stdlib>")
                throw SubsetError{line, column, "only '#include <metal_stdlib>' may be included or preprocessed"};
            i = end == std::string::npos ? source.size() : end;
            continue;
        }
        Token token;
        token.line = line;
        token.column = column;
        token.spaceBefore = space;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
        {
            std::size_t j = i;
            while (j < source.size() && (std::isalnum(static_cast<unsigned char>(source[j])) || source[j] == '_'))
                ++j;
            token.kind = Token::Identifier;
            token.text = source.substr(i, j - i);
            i = j;
        }
        else if (std::isdigit(static_cast<unsigned char>(c)) ||
                 (c == '.' && i + 1 < source.size() && std::isdigit(static_cast<unsigned char>(source[i + 1]))))
        {
            std::size_t j = i;
            while (j < source.size() &&
                   (std::isalnum(static_cast<unsigned char>(source[j])) || source[j] == '.' ||
                    ((source[j] == '+' || source[j] == '-') && (source[j - 1] == 'e' || source[j - 1] == 'E'))))
                ++j;
            token.kind = Token::Number;
            token.text = source.substr(i, j - i);
            // Half-precision literals are single precision here.
            if (!token.text.empty() && (token.text.back() == 'h' || token.text.back() == 'H'))
                token.text.back() = 'f';
            i = j;
        }
        else
        {
            token.kind = Token::Punct;
            token.text = std::string(1, c);
            for (const char* pair : kPairs)
                if (source.compare(i, 2, pair) == 0)
                    token.text = pair;
            i += token.text.size();
        }
        tokens.push_back(token);
        space = atLineStart = false;
    }
    Token end;
    end.line = line;
    end.column = static_cast<int>(source.size() - lineStart) + 1;
    tokens.push_back(end);
    return tokens;
}

// ---- Types and names -------------------------------------------------------------------------

// GLSL words a shader may not use as names; the subset's names that collide are renamed.
const std::set<std::string>& ReservedInGlsl()
{
    static const std::set<std::string> words = {
        "in", "out", "inout", "input", "output", "filter", "sample", "texture", "uniform",
        "buffer", "shared", "attribute", "varying", "layout", "centroid", "flat", "smooth",
        "noperspective", "patch", "precision", "highp", "mediump", "lowp", "active", "common",
        "partition", "packed", "superp", "main", "coherent", "volatile", "restrict", "readonly",
        "writeonly", "subroutine", "invariant", "precise", "discard", "sampler", "image",
        "fixed", "external", "interface", "template", "this", "goto", "inline", "noinline",
        "public", "static", "extern", "long", "cast", "namespace", "using", "typedef", "union",
        "enum", "class", "asm", "sizeof", "unsigned", "superp", "resource"};
    return words;
}

std::string SafeName(const std::string& name)
{
    return ReservedInGlsl().count(name) ? "mtl_" + name : name;
}

// The GLSL form of a scalar, vector or matrix type name, or "" when it is none of them.
std::string GlslValueType(const std::string& name)
{
    static const std::map<std::string, std::string> scalars = {
        {"float", "float"}, {"half", "float"}, {"int", "int"}, {"uint", "uint"}, {"bool", "bool"},
        {"short", "int"},   {"ushort", "uint"}, {"void", "void"}};
    static const std::map<std::string, std::string> vectors = {
        {"float", "vec"}, {"half", "vec"}, {"int", "ivec"}, {"uint", "uvec"},
        {"short", "ivec"}, {"ushort", "uvec"}, {"bool", "bvec"}};
    auto scalar = scalars.find(name);
    if (scalar != scalars.end())
        return scalar->second;
    std::size_t digits = name.size();
    while (digits > 0 && (std::isdigit(static_cast<unsigned char>(name[digits - 1])) || name[digits - 1] == 'x'))
        --digits;
    const std::string base = name.substr(0, digits);
    const std::string shape = name.substr(digits);
    auto vector = vectors.find(base);
    if (vector == vectors.end() || shape.empty())
        return "";
    if (shape.size() == 1 && shape[0] >= '2' && shape[0] <= '4')
        return vector->second + shape;
    if (shape.size() == 3 && shape[1] == 'x' && shape[0] >= '2' && shape[0] <= '4' && shape[2] >= '2' &&
        shape[2] <= '4' && vector->second == "vec")
        return shape[0] == shape[2] ? "mat" + shape.substr(0, 1) : "mat" + shape;
    return "";
}

bool IsIntegerType(const std::string& glsl)
{
    return glsl.rfind("int", 0) == 0 || glsl.rfind("uint", 0) == 0 || glsl.rfind("ivec", 0) == 0 ||
           glsl.rfind("uvec", 0) == 0;
}

// ---- Declarations ----------------------------------------------------------------------------

struct Attribute
{
    std::string name;
    std::string argument;
};

struct TypeName
{
    std::string qualifier; // constant, device, thread or empty
    std::string name;      // as written, without qualifier, "metal::" or template
    std::string element;   // a template's argument ("half" of texture2d<half>)
    bool reference = false;
    bool pointer = false;
    Token at;
};

struct Field
{
    TypeName type;
    std::string name;
    std::string arraySize;
    Attribute attribute;
    Token at;
};

struct StructDecl
{
    std::string name;
    std::vector<Field> fields;
    Token at;
};

struct SamplerDecl
{
    std::string name;
    MTLConstantSampler sampler;
};

struct FunctionDecl
{
    MTLFunctionType type;
    TypeName returnType;
    std::string name;
    std::vector<Field> params;
    std::size_t bodyBegin; // first token after '{'
    std::size_t bodyEnd;   // the closing '}'
    Token at;
};

constexpr std::size_t kMaxConstantSamplers = 16;

class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_Tokens(std::move(tokens)) {}

    void ParseTopLevel()
    {
        while (Peek().kind != Token::End)
        {
            const Token& token = Peek();
            if (token.text == "using")
                ParseUsing();
            else if (token.text == "struct")
                ParseStruct();
            else if (token.text == "constexpr")
                ParseConstantSampler();
            else if (token.text == "vertex" || token.text == "fragment" || token.text == "kernel")
                ParseFunction();
            else
                Fail(token, "'" + token.text + "' is outside the shading-language subset this "
                            "layer compiles (expected a struct, a constant sampler or a vertex, "
                            "fragment or kernel function)");
        }
    }

    const std::vector<Token>& Tokens() const { return m_Tokens; }
    const std::vector<StructDecl>& Structs() const { return m_Structs; }
    const std::vector<SamplerDecl>& Samplers() const { return m_Samplers; }
    const std::vector<FunctionDecl>& Functions() const { return m_Functions; }
    const StructDecl* FindStruct(const std::string& name) const
    {
        for (const auto& decl : m_Structs)
            if (decl.name == name)
                return &decl;
        return nullptr;
    }

private:
    const Token& Peek(std::size_t ahead = 0) const
    {
        return m_Tokens[std::min(m_Position + ahead, m_Tokens.size() - 1)];
    }
    const Token& Next()
    {
        const Token& token = Peek();
        if (token.kind != Token::End)
            ++m_Position;
        return token;
    }
    const Token& Expect(const std::string& text)
    {
        if (Peek().text != text)
            Fail(Peek(), "expected '" + text + "'" +
                             (Peek().kind == Token::End ? " before the end of the text"
                                                         : " but found '" + Peek().text + "'"));
        return Next();
    }
    std::string ExpectIdentifier(const char* what)
    {
        if (Peek().kind != Token::Identifier)
            Fail(Peek(), std::string("expected ") + what);
        return Next().text;
    }

    void ParseUsing()
    {
        Next();
        Expect("namespace");
        if (Next().text != "metal")
            Fail(m_Tokens[m_Position - 1], "only 'using namespace metal;' is understood");
        Expect(";");
    }

    TypeName ParseType()
    {
        TypeName type;
        type.at = Peek();
        while (Peek().text == "const" || Peek().text == "constant" || Peek().text == "device" ||
               Peek().text == "thread")
        {
            const std::string word = Next().text;
            if (word != "const")
                type.qualifier = word;
        }
        if (Peek().text == "metal" && Peek(1).text == "::")
        {
            Next();
            Next();
        }
        type.name = ExpectIdentifier("a type name");
        if (Peek().text == "<")
        {
            Next();
            type.element = ExpectIdentifier("a template argument");
            if (Peek().text == ",")
                Fail(Peek(), "textures with an access qualifier are outside the subset");
            Expect(">");
        }
        if (Peek().text == "&")
        {
            Next();
            type.reference = true;
        }
        else if (Peek().text == "*")
        {
            Next();
            type.pointer = true;
        }
        return type;
    }

    Attribute ParseAttribute()
    {
        Attribute attribute;
        if (!(Peek().text == "[" && Peek(1).text == "["))
            return attribute;
        Next();
        Next();
        attribute.name = ExpectIdentifier("an attribute name");
        if (Peek().text == "(")
        {
            Next();
            while (Peek().text != ")" && Peek().kind != Token::End)
                attribute.argument += Next().text;
            Expect(")");
        }
        Expect("]");
        Expect("]");
        return attribute;
    }

    Field ParseField()
    {
        Field field;
        field.at = Peek();
        field.type = ParseType();
        field.name = ExpectIdentifier("a name");
        if (Peek().text == "[" && Peek(1).text != "[")
        {
            Next();
            while (Peek().text != "]" && Peek().kind != Token::End)
                field.arraySize += Next().text;
            Expect("]");
        }
        field.attribute = ParseAttribute();
        return field;
    }

    void ParseStruct()
    {
        StructDecl decl;
        decl.at = Next();
        decl.name = ExpectIdentifier("a struct name");
        Expect("{");
        while (Peek().text != "}")
        {
            if (Peek().kind == Token::End)
                Fail(Peek(), "struct '" + decl.name + "' is not closed");
            decl.fields.push_back(ParseField());
            Expect(";");
        }
        Next();
        Expect(";");
        m_Structs.push_back(std::move(decl));
    }

    void ParseConstantSampler()
    {
        Next();
        if (Peek().text != "sampler")
            Fail(Peek(), "only constant samplers may be declared constexpr");
        Next();
        SamplerDecl decl;
        decl.name = ExpectIdentifier("a sampler name");
        Expect("(");
        while (Peek().text != ")")
        {
            const Token& group = Peek();
            const std::string kind = ExpectIdentifier("a sampler setting");
            Expect("::");
            const std::string value = ExpectIdentifier("a sampler setting's value");
            if (kind == "address" || kind == "s_address" || kind == "t_address" || kind == "r_address")
                decl.sampler.clampToEdge = value == "clamp_to_edge";
            else if (kind == "filter" || kind == "mag_filter" || kind == "min_filter")
                decl.sampler.linear = value == "linear";
            else if (kind != "coord" && kind != "mip_filter")
                Fail(group, "sampler setting '" + kind + "' is outside the subset");
            if (Peek().text == ",")
                Next();
            else if (Peek().text != ")")
                Fail(Peek(), "expected ',' or ')' in the sampler's settings");
        }
        Next();
        Expect(";");
        if (m_Samplers.size() == kMaxConstantSamplers)
            Fail(m_Tokens[m_Position - 1], "more than 16 constant samplers");
        m_Samplers.push_back(std::move(decl));
    }

    void ParseFunction()
    {
        FunctionDecl decl;
        decl.at = Peek();
        const std::string kind = Next().text;
        decl.type = kind == "vertex" ? MTLFunctionTypeVertex
                    : kind == "fragment" ? MTLFunctionTypeFragment
                                         : MTLFunctionTypeKernel;
        decl.returnType = ParseType();
        decl.name = ExpectIdentifier("a function name");
        Expect("(");
        while (Peek().text != ")")
        {
            decl.params.push_back(ParseField());
            if (Peek().text == ",")
                Next();
            else if (Peek().text != ")")
                Fail(Peek(), "expected ',' or ')' after a parameter");
        }
        Next();
        Expect("{");
        decl.bodyBegin = m_Position;
        int depth = 1;
        while (depth > 0)
        {
            const Token& token = Next();
            if (token.kind == Token::End)
                Fail(token, "function '" + decl.name + "' is not closed");
            depth += token.text == "{" ? 1 : token.text == "}" ? -1 : 0;
        }
        decl.bodyEnd = m_Position - 1;
        m_Functions.push_back(std::move(decl));
    }

    std::vector<Token> m_Tokens;
    std::size_t m_Position = 0;
    std::vector<StructDecl> m_Structs;
    std::vector<SamplerDecl> m_Samplers;
    std::vector<FunctionDecl> m_Functions;
};

// ---- GLSL ------------------------------------------------------------------------------------

const char* const kPreamble =
    "#version 450\n"
    "#extension GL_EXT_samplerless_texture_functions : require\n"
    "float saturate(float v) { return clamp(v, 0.0, 1.0); }\n"
    "vec2 saturate(vec2 v) { return clamp(v, 0.0, 1.0); }\n"
    "vec3 saturate(vec3 v) { return clamp(v, 0.0, 1.0); }\n"
    "vec4 saturate(vec4 v) { return clamp(v, 0.0, 1.0); }\n"
    "#define rsqrt inversesqrt\n"
    "#define fmod(a, b) ((a) - (b) * trunc((a) / (b)))\n";

class Generator
{
public:
    Generator(const Parser& parser, const FunctionDecl& function)
        : m_Parser(parser), m_Function(function),
          m_Base(function.type == MTLFunctionTypeFragment ? MTLFunctionInterface::kFragmentBase : 0)
    {
    }

    TranslatedEntry Generate()
    {
        m_Out << kPreamble;
        for (const auto& decl : m_Parser.Structs())
            EmitStruct(decl);
        for (std::size_t i = 0; i < m_Parser.Samplers().size(); ++i)
            EmitConstantSampler(m_Parser.Samplers()[i], static_cast<uint32_t>(i));
        for (const auto& param : m_Function.params)
            EmitParameter(param);
        EmitOutputs();
        EmitEntry();
        TranslatedEntry entry;
        entry.name = m_Function.name;
        entry.type = m_Function.type;
        entry.glsl = m_Out.str();
        entry.interface = m_Interface;
        return entry;
    }

private:
    std::string TypeOf(const TypeName& type) const
    {
        const std::string value = GlslValueType(type.name);
        if (!value.empty())
            return value;
        if (m_Parser.FindStruct(type.name))
            return SafeName(type.name);
        Fail(type.at, "type '" + type.name + "' is outside the subset");
    }

    void Line(const Token& at) { m_Out << "#line " << at.line << "\n"; }

    // The token at `index`, or the end of the text past it.
    const Token& At(std::size_t index) const
    {
        const auto& tokens = m_Parser.Tokens();
        return tokens[std::min(index, tokens.size() - 1)];
    }

    void EmitStruct(const StructDecl& decl)
    {
        Line(decl.at);
        m_Out << "struct " << SafeName(decl.name) << " {";
        EmitFields(decl);
        m_Out << " };\n";
    }

    void EmitFields(const StructDecl& decl)
    {
        for (const auto& field : decl.fields)
        {
            m_Out << " " << TypeOf(field.type) << " " << SafeName(field.name);
            if (!field.arraySize.empty())
                m_Out << "[" << field.arraySize << "]";
            m_Out << ";";
        }
    }

    void EmitConstantSampler(const SamplerDecl& decl, uint32_t index)
    {
        MTLConstantSampler sampler = decl.sampler;
        sampler.binding = m_Base + MTLFunctionInterface::kConstantSamplerBinding + index;
        m_Out << "layout(set = 0, binding = " << sampler.binding << ") uniform sampler "
              << SafeName(decl.name) << ";\n";
        m_Interface.constantSamplers.push_back(sampler);
    }

    static uint32_t Index(const Field& param)
    {
        try
        {
            return static_cast<uint32_t>(std::stoul(param.attribute.argument));
        }
        catch (const std::exception&)
        {
            Fail(param.at, "attribute '" + param.attribute.name + "' needs an index");
        }
    }

    void EmitParameter(const Field& param)
    {
        const std::string& attribute = param.attribute.name;
        Line(param.at);
        if (attribute == "stage_in")
            EmitStageIn(param);
        else if (attribute == "buffer")
            EmitBuffer(param);
        else if (attribute == "texture")
        {
            const uint32_t index = Index(param);
            if (index >= 32)
                Fail(param.at, "texture index " + std::to_string(index) + " is above 31");
            const std::string kind = param.type.name == "texture2d" ? "texture2D"
                                     : param.type.name == "texturecube" ? "textureCube"
                                     : param.type.name == "texture3d" ? "texture3D"
                                     : param.type.name == "texture2d_array" ? "texture2DArray"
                                     : param.type.name == "depth2d" ? "texture2D"
                                                                     : "";
            if (kind.empty())
                Fail(param.type.at, "texture type '" + param.type.name + "' is outside the subset");
            m_Out << "layout(set = 0, binding = " << m_Base + MTLFunctionInterface::kTextureBinding + index
                  << ") uniform " << (IsIntegerType(GlslValueType(param.type.element)) ? "u" : "") << kind << " "
                  << SafeName(param.name) << ";\n";
            m_Textures[SafeName(param.name)] = kind;
            m_Interface.textures.push_back(index);
        }
        else if (attribute == "sampler")
        {
            const uint32_t index = Index(param);
            if (index >= 16)
                Fail(param.at, "sampler index " + std::to_string(index) + " is above 15");
            m_Out << "layout(set = 0, binding = " << m_Base + MTLFunctionInterface::kSamplerBinding + index
                  << ") uniform sampler " << SafeName(param.name) << ";\n";
            m_Interface.samplers.push_back(index);
        }
        else if (attribute == "thread_position_in_grid" || attribute == "thread_position_in_threadgroup" ||
                 attribute == "threadgroup_position_in_grid" || attribute == "vertex_id" ||
                 attribute == "instance_id")
            m_Builtins.push_back(param);
        else
            Fail(param.at, "parameter '" + param.name + "' needs a stage_in, buffer, texture, sampler "
                           "or thread-position attribute");
    }

    void EmitStageIn(const Field& param)
    {
        const StructDecl* decl = m_Parser.FindStruct(param.type.name);
        if (!decl)
            Fail(param.type.at, "the stage_in argument must be a struct");
        m_StageIn = &param;
        int varying = 0;
        for (const auto& field : decl->fields)
        {
            const std::string type = TypeOf(field.type);
            if (m_Function.type == MTLFunctionTypeVertex)
            {
                if (field.attribute.name != "attribute")
                    Fail(field.at, "vertex input '" + field.name + "' needs an attribute(n) index");
                const uint32_t location = Index(field);
                m_Out << "layout(location = " << location << ") in " << type << " mtl_in_" << field.name << ";\n";
                m_Interface.vertexAttributes.push_back(location);
            }
            else if (field.attribute.name != "position")
                m_Out << "layout(location = " << varying++ << ") " << (IsIntegerType(type) ? "flat " : "")
                      << "in " << type << " mtl_in_" << field.name << ";\n";
        }
    }

    void EmitBuffer(const Field& param)
    {
        const uint32_t index = Index(param);
        if (index >= 31)
            Fail(param.at, "buffer index " + std::to_string(index) + " is above 30");
        const StructDecl* decl = m_Parser.FindStruct(param.type.name);
        if (param.type.qualifier == "constant" && param.type.reference && decl)
        {
            m_Interface.buffers.push_back(index);
            m_Out << "layout(std140, set = 0, binding = " << m_Base + index << ") uniform mtl_block_"
                  << index << " {";
            EmitFields(*decl);
            m_Out << " } " << SafeName(param.name) << ";\n";
        }
        else if (param.type.qualifier == "device" && param.type.pointer)
        {
            m_Interface.storageBuffers.push_back(index);
            m_Out << "layout(std430, set = 0, binding = " << m_Base + index << ") buffer mtl_block_"
                  << index << " { " << TypeOf(param.type) << " " << SafeName(param.name) << "[]; };\n";
        }
        else
            Fail(param.at, "buffer argument '" + param.name + "' must be a constant reference to a "
                           "struct or a device pointer");
    }

    void EmitOutputs()
    {
        const TypeName& type = m_Function.returnType;
        if (m_Function.type == MTLFunctionTypeKernel)
        {
            if (type.name != "void")
                Fail(type.at, "a kernel function returns void");
            m_Out << "layout(local_size_x_id = 0, local_size_y_id = 1, local_size_z_id = 2) in;\n";
            return;
        }
        const StructDecl* decl = m_Parser.FindStruct(type.name);
        if (!decl)
        {
            const std::string value = TypeOf(type);
            if (m_Function.type == MTLFunctionTypeFragment)
            {
                m_Out << "layout(location = 0) out " << value << " mtl_out_color;\n";
                m_Interface.colorOutputs |= 1;
            }
            return;
        }
        int varying = 0;
        for (const auto& field : decl->fields)
        {
            const std::string value = TypeOf(field.type);
            if (field.attribute.name == "position" || field.attribute.name == "depth")
                continue;
            if (m_Function.type == MTLFunctionTypeVertex)
                m_Out << "layout(location = " << varying++ << ") " << (IsIntegerType(value) ? "flat " : "")
                      << "out " << value << " mtl_out_" << field.name << ";\n";
            else if (field.attribute.name == "color")
            {
                const uint32_t index = Index(field);
                m_Out << "layout(location = " << index << ") out " << value << " mtl_out_" << field.name << ";\n";
                m_Interface.colorOutputs |= 1u << index;
            }
            else
                Fail(field.at, "fragment output '" + field.name + "' needs a color(n) or depth attribute");
        }
    }

    void EmitEntry()
    {
        const std::string returnType = TypeOf(m_Function.returnType);
        m_Out << returnType << " mtl_entry() {\n";
        for (const auto& builtin : m_Builtins)
            EmitBuiltinLocal(builtin);
        if (m_StageIn)
        {
            const StructDecl* decl = m_Parser.FindStruct(m_StageIn->type.name);
            const std::string name = SafeName(m_StageIn->name);
            m_Out << SafeName(decl->name) << " " << name << ";\n";
            for (const auto& field : decl->fields)
                m_Out << name << "." << SafeName(field.name) << " = "
                      << (field.attribute.name == "position" ? "gl_FragCoord" : "mtl_in_" + field.name) << ";\n";
        }
        Line(m_Parser.Tokens()[m_Function.bodyBegin]);
        m_Line = m_Parser.Tokens()[m_Function.bodyBegin].line;
        EmitTokens(m_Function.bodyBegin, m_Function.bodyEnd);
        m_Out << "\n}\nvoid main() {\n";
        EmitMainBody(returnType);
        m_Out << "}\n";
    }

    void EmitBuiltinLocal(const Field& builtin)
    {
        const std::string type = TypeOf(builtin.type);
        const std::string& attribute = builtin.attribute.name;
        const std::string source = attribute == "thread_position_in_grid" ? "gl_GlobalInvocationID"
                                   : attribute == "thread_position_in_threadgroup" ? "gl_LocalInvocationID"
                                   : attribute == "threadgroup_position_in_grid" ? "gl_WorkGroupID"
                                   : attribute == "vertex_id" ? "uvec3(gl_VertexIndex)"
                                                              : "uvec3(gl_InstanceIndex)";
        const int components = type.size() > 4 && std::isdigit(static_cast<unsigned char>(type.back()))
                                   ? type.back() - '0'
                                   : 1;
        static const char* const kSwizzles[] = {"", ".x", ".xy", ".xyz"};
        m_Out << type << " " << SafeName(builtin.name) << " = " << type << "(" << source
              << kSwizzles[std::min(components, 3)] << ");\n";
    }

    void EmitMainBody(const std::string& returnType)
    {
        const StructDecl* decl = m_Parser.FindStruct(m_Function.returnType.name);
        if (m_Function.type == MTLFunctionTypeKernel)
        {
            m_Out << "mtl_entry();\n";
            return;
        }
        m_Out << returnType << " mtl_result = mtl_entry();\n";
        if (!decl)
        {
            m_Out << (m_Function.type == MTLFunctionTypeVertex ? "gl_Position" : "mtl_out_color")
                  << " = mtl_result;\n";
            return;
        }
        for (const auto& field : decl->fields)
        {
            const std::string target = field.attribute.name == "position" ? "gl_Position"
                                       : field.attribute.name == "depth"  ? "gl_FragDepth"
                                                                          : "mtl_out_" + field.name;
            m_Out << target << " = mtl_result." << SafeName(field.name) << ";\n";
        }
    }

    // Writes tokens [begin, end) keeping their lines, so that the compiler's line numbers are
    // the source's.
    void EmitTokens(std::size_t begin, std::size_t end)
    {
        const auto& tokens = m_Parser.Tokens();
        for (std::size_t i = begin; i < end; ++i)
        {
            const Token& token = tokens[i];
            Place(token);
            if (token.text == "::" || token.text == "->" || (token.text == "[" && At(i + 1).text == "["))
                Fail(token, "'" + token.text + "' is outside the subset in a function body");
            if (token.kind != Token::Identifier)
            {
                m_Out << token.text;
                continue;
            }
            if (token.text == "metal" && At(i + 1).text == "::")
            {
                ++i;
                continue;
            }
            if (token.text == "constexpr" || token.text == "threadgroup" || token.text == "device" ||
                token.text == "constant" || token.text == "thread")
                Fail(token, "'" + token.text + "' is outside the subset in a function body");
            if (token.text == "discard_fragment" && At(i + 1).text == "(" && At(i + 2).text == ")")
            {
                m_Out << "discard";
                i += 2;
                continue;
            }
            const std::size_t aggregate = AggregateInitialiser(i, end);
            if (aggregate)
            {
                i = aggregate;
                continue;
            }
            const std::size_t method = TextureMethod(i, end);
            if (method)
            {
                i = method;
                continue;
            }
            const std::string value = GlslValueType(token.text);
            m_Out << (value.empty() ? SafeName(token.text) : value);
        }
    }

    void Place(const Token& token)
    {
        if (token.line > m_Line)
        {
            m_Out << std::string(static_cast<std::size_t>(token.line - m_Line), '\n');
            m_Line = token.line;
        }
        else if (token.spaceBefore)
            m_Out << ' ';
    }

    std::size_t Matching(std::size_t open, std::size_t end, const char* opening, const char* closing) const
    {
        const auto& tokens = m_Parser.Tokens();
        int depth = 0;
        for (std::size_t i = open; i < end; ++i)
        {
            depth += tokens[i].text == opening ? 1 : tokens[i].text == closing ? -1 : 0;
            if (depth == 0)
                return i;
        }
        Fail(At(open), std::string("'") + opening + "' is not closed");
    }

    // `Type name = { ... };` for a struct type becomes `Type name = Type( ... );`; returns the
    // index of the closing brace, or 0 when the tokens at `i` are not one.
    std::size_t AggregateInitialiser(std::size_t i, std::size_t end)
    {
        const auto& tokens = m_Parser.Tokens();
        if (!m_Parser.FindStruct(tokens[i].text) || At(i + 1).kind != Token::Identifier ||
            At(i + 2).text != "=" || At(i + 3).text != "{")
            return 0;
        const std::size_t close = Matching(i + 3, end, "{", "}");
        const std::string type = SafeName(tokens[i].text);
        m_Out << type << " " << SafeName(At(i + 1).text) << " = " << type << "(";
        EmitTokens(i + 4, close);
        m_Out << ")";
        return close;
    }

    // `tex.sample(s, uv)`, `tex.sample(s, uv, level(lod))`, `tex.read(coord)` and `tex.get_width()` / `get_height()` of a texture
    // argument; returns the index of the call's closing parenthesis, or 0.
    std::size_t TextureMethod(std::size_t i, std::size_t end)
    {
        const auto& tokens = m_Parser.Tokens();
        const std::string name = SafeName(tokens[i].text);
        auto texture = m_Textures.find(name);
        if (texture == m_Textures.end() || At(i + 1).text != "." || At(i + 3).text != "(")
            return 0;
        const std::string method = At(i + 2).text;
        const std::size_t close = Matching(i + 3, end, "(", ")");
        const std::size_t comma = FirstTopLevelComma(i + 4, close);
        if (method == "sample" && comma)
        {
            const std::string combined = texture->second == "textureCube"      ? "samplerCube"
                                         : texture->second == "texture3D"      ? "sampler3D"
                                         : texture->second == "texture2DArray" ? "sampler2DArray"
                                                                                : "sampler2D";
            // A third argument may only be `level(lod)`: an explicit mipmap level.
            const std::size_t option = FirstTopLevelComma(comma + 1, close);
            if (option && (At(option + 1).text != "level" || At(option + 2).text != "("))
                Fail(At(option + 1), "sample options other than 'level' are outside the subset");
            m_Out << (option ? "textureLod(" : "texture(") << combined << "(" << name << ", ";
            EmitTokens(i + 4, comma);
            m_Out << "), ";
            EmitTokens(comma + 1, option ? option : close);
            if (option)
            {
                const std::size_t levelClose = Matching(option + 2, close, "(", ")");
                m_Out << ", float(";
                EmitTokens(option + 3, levelClose);
                m_Out << ")";
            }
            m_Out << ")";
        }
        else if (method == "read")
        {
            m_Out << "texelFetch(" << name << ", ivec2(";
            EmitTokens(i + 4, comma ? comma : close);
            m_Out << "), " << (comma ? "int(" : "0");
            if (comma)
            {
                EmitTokens(comma + 1, close);
                m_Out << ")";
            }
            m_Out << ")";
        }
        else if (method == "get_width" || method == "get_height")
            m_Out << "uint(textureSize(" << name << ", 0)." << (method == "get_width" ? "x" : "y") << ")";
        else
            Fail(At(i + 2), "texture method '" + method + "' is outside the subset");
        return close;
    }

    std::size_t FirstTopLevelComma(std::size_t begin, std::size_t end) const
    {
        const auto& tokens = m_Parser.Tokens();
        int depth = 0;
        for (std::size_t i = begin; i < end; ++i)
        {
            const std::string& text = tokens[i].text;
            depth += (text == "(" || text == "[" || text == "{") ? 1 : (text == ")" || text == "]" || text == "}") ? -1 : 0;
            if (depth == 0 && text == ",")
                return i;
        }
        return 0;
    }

    const Parser& m_Parser;
    const FunctionDecl& m_Function;
    uint32_t m_Base;
    std::ostringstream m_Out;
    MTLFunctionInterface m_Interface;
    const Field* m_StageIn = nullptr;
    std::vector<Field> m_Builtins;
    std::map<std::string, std::string> m_Textures;
    int m_Line = 0;
};
// Every struct's fields are of types the subset knows, whether or not a function uses them.
void CheckFieldTypes(const Parser& parser)
{
    for (const auto& decl : parser.Structs())
        for (const auto& field : decl.fields)
            if (GlslValueType(field.type.name).empty() && !parser.FindStruct(field.type.name))
                Fail(field.type.at, "type '" + field.type.name + "' is outside the subset");
}
} // namespace

bool ShaderTranslation::HasErrors() const
{
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [](const ShaderDiagnostic& diagnostic) { return diagnostic.error; });
}

ShaderTranslation TranslateMetalShader(const std::string& source)
{
    ShaderTranslation translation;
    try
    {
        Parser parser(Tokenize(source));
        parser.ParseTopLevel();
        CheckFieldTypes(parser);
        for (const auto& function : parser.Functions())
            translation.entries.push_back(Generator(parser, function).Generate());
    }
    catch (const SubsetError& error)
    {
        translation.entries.clear();
        translation.diagnostics.push_back({error.line, error.column, error.message, true});
    }
    return translation;
}

std::string FormatDiagnostic(const ShaderDiagnostic& diagnostic)
{
    return "program_source:" + std::to_string(diagnostic.line) + ":" + std::to_string(diagnostic.column) +
           ": " + (diagnostic.error ? "error: " : "warning: ") + diagnostic.message;
}
