#include "tools/shader-writer/GlslValidation.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
struct Stage
{
    const char* define;
    const char* validatorStage;
};
constexpr std::array<Stage, 2> kStages = {{{"VERTEX", "vert"}, {"FRAGMENT", "frag"}}};

// The text with the stage's define placed after its "#version" line.
std::string StageText(const std::string& text, const char* define)
{
    // The define keeps the validator's line numbers those of the source.
    const std::string line = std::string("#define ") + define + " 1\n#line 2\n";
    if (text.rfind("#version", 0) != 0)
        return line + text;
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text + "\n" + line
                                    : text.substr(0, end + 1) + line + text.substr(end + 1);
}

bool RunValidator(const std::filesystem::path& file, const char* stage, std::string& report)
{
    const std::string command =
        "glslangValidator -S " + std::string(stage) + " '" + file.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        report = "glslangValidator could not be started";
        return false;
    }
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        report += buffer.data();
    const int status = pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        report = "glslangValidator was not found (install glslang-tools)";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

bool ValidateGlslStages(const std::string& text, const std::string& where, std::string& error)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (const Stage& stage : kStages)
    {
        if (text.find(std::string("#ifdef ") + stage.define) == std::string::npos)
            continue;
        const std::filesystem::path file =
            folder / ("velta-shader-writer-" + std::to_string(getpid()) + "." + stage.validatorStage);
        {
            std::ofstream out(file, std::ios::binary);
            out << StageText(text, stage.define);
        }
        std::string report;
        const bool valid = RunValidator(file, stage.validatorStage, report);
        std::filesystem::remove(file);
        if (!valid)
        {
            error = where + ": the " + stage.validatorStage + " stage does not compile:\n" + report;
            return false;
        }
    }
    return true;
}
