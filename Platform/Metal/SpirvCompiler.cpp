#include "Platform/Metal/SpirvCompiler.h"

#include <glslang/Include/glslang_c_interface.h>
#include <glslang/Public/resource_limits_c.h>

#include <memory>
#include <mutex>
#include <sstream>

namespace
{
void InitializeOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { glslang_initialize_process(); });
}

glslang_stage_t StageOf(MTLFunctionType type)
{
    switch (type)
    {
    case MTLFunctionTypeVertex: return GLSLANG_STAGE_VERTEX;
    case MTLFunctionTypeFragment: return GLSLANG_STAGE_FRAGMENT;
    default: return GLSLANG_STAGE_COMPUTE;
    }
}

// The column of the first word quoted in `message` ('word') on line `line` of `source`, else
// of the line's first character that is not a space.
int ColumnOf(const std::string& source, int line, const std::string& message)
{
    std::istringstream lines(source);
    std::string text;
    for (int i = 0; i < line && std::getline(lines, text); ++i)
    {
    }
    const std::size_t open = message.find('\'');
    const std::size_t close = open == std::string::npos ? open : message.find('\'', open + 1);
    if (close != std::string::npos && close > open + 1)
    {
        const std::size_t at = text.find(message.substr(open + 1, close - open - 1));
        if (at != std::string::npos)
            return static_cast<int>(at) + 1;
    }
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? 1 : static_cast<int>(first) + 1;
}

// glslang reports "ERROR: 0:<line>: <message>" and "WARNING: 0:<line>: <message>".
void ReadLog(const char* log, const std::string& source, std::vector<ShaderDiagnostic>& diagnostics)
{
    std::istringstream lines(log ? log : "");
    std::string entry;
    while (std::getline(lines, entry))
    {
        const bool error = entry.rfind("ERROR: ", 0) == 0;
        const bool warning = entry.rfind("WARNING: ", 0) == 0;
        if (!error && !warning)
            continue;
        std::string rest = entry.substr(error ? 7 : 9);
        int line = 0;
        const std::size_t firstColon = rest.find(':');
        const std::size_t secondColon = firstColon == std::string::npos ? firstColon : rest.find(':', firstColon + 1);
        if (secondColon != std::string::npos)
        {
            try
            {
                line = std::stoi(rest.substr(firstColon + 1, secondColon - firstColon - 1));
                rest = rest.substr(secondColon + 1);
            }
            catch (const std::exception&)
            {
                line = 0;
            }
        }
        while (!rest.empty() && rest.front() == ' ')
            rest.erase(rest.begin());
        // glslang closes with a count of errors, which says nothing of its own.
        if (rest.find("compilation errors") != std::string::npos)
            continue;
        diagnostics.push_back({line, line > 0 ? ColumnOf(source, line, rest) : 1, rest, error});
    }
}
} // namespace

SpirvModule CompileGlslToSpirv(const std::string& glsl, MTLFunctionType type, const std::string& source)
{
    InitializeOnce();
    SpirvModule module;
    glslang_input_t input{};
    input.language = GLSLANG_SOURCE_GLSL;
    input.stage = StageOf(type);
    input.client = GLSLANG_CLIENT_VULKAN;
    input.client_version = GLSLANG_TARGET_VULKAN_1_3;
    input.target_language = GLSLANG_TARGET_SPV;
    input.target_language_version = GLSLANG_TARGET_SPV_1_6;
    input.code = glsl.c_str();
    input.default_version = 450;
    input.default_profile = GLSLANG_NO_PROFILE;
    input.messages = static_cast<glslang_messages_t>(GLSLANG_MSG_SPV_RULES_BIT | GLSLANG_MSG_VULKAN_RULES_BIT);
    input.resource = glslang_default_resource();

    std::unique_ptr<glslang_shader_t, void (*)(glslang_shader_t*)> shader(glslang_shader_create(&input),
                                                                         glslang_shader_delete);
    if (!glslang_shader_preprocess(shader.get(), &input) || !glslang_shader_parse(shader.get(), &input))
    {
        ReadLog(glslang_shader_get_info_log(shader.get()), source, module.diagnostics);
        if (module.diagnostics.empty())
            module.diagnostics.push_back({0, 0, "the translated text did not compile", true});
        return module;
    }
    ReadLog(glslang_shader_get_info_log(shader.get()), source, module.diagnostics);
    std::unique_ptr<glslang_program_t, void (*)(glslang_program_t*)> program(glslang_program_create(),
                                                                            glslang_program_delete);
    glslang_program_add_shader(program.get(), shader.get());
    if (!glslang_program_link(program.get(), input.messages))
    {
        ReadLog(glslang_program_get_info_log(program.get()), source, module.diagnostics);
        module.diagnostics.push_back({0, 0, "the entry point could not be linked", true});
        return module;
    }
    glslang_program_SPIRV_generate(program.get(), input.stage);
    module.words.resize(glslang_program_SPIRV_get_size(program.get()));
    glslang_program_SPIRV_get(program.get(), module.words.data());
    return module;
}
