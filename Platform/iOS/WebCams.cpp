#include "Platform/iOS/WebCams.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

namespace
{
std::optional<std::vector<ShellWebCam>>& TestCameras()
{
    static std::optional<std::vector<ShellWebCam>> cameras;
    return cameras;
}

// The N of "videoN"; none for any other name.
std::optional<unsigned long> VideoNodeNumber(const std::string& name)
{
    const std::string prefix = "video";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.size() > prefix.size() + 6 ||
        !std::all_of(name.begin() + long(prefix.size()), name.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stoul(name.substr(prefix.size()));
}

std::string DeviceName(const std::filesystem::path& nameFile, const std::string& node)
{
    std::ifstream file(nameFile);
    std::string name;
    if (!std::getline(file, name))
        return node;
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    return name.empty() ? node : name;
}
} // namespace

std::vector<ShellWebCam> ShellEnumerateWebCams(const std::string& deviceFolder, const std::string& classFolder)
{
    std::map<unsigned long, std::string> nodes;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(deviceFolder, error), end; !error && entry != end;
         entry.increment(error))
    {
        const std::string node = entry->path().filename().string();
        if (const std::optional<unsigned long> number = VideoNodeNumber(node))
            nodes[*number] = node;
    }
    std::vector<ShellWebCam> cameras;
    for (const auto& [number, node] : nodes)
        cameras.push_back({DeviceName(std::filesystem::path(classFolder) / node / "name", node), false});
    return cameras;
}

void SetShellWebCamsForTesting(std::optional<std::vector<ShellWebCam>> cameras)
{
    TestCameras() = std::move(cameras);
}

std::vector<ShellWebCam> ShellWebCams()
{
    return TestCameras() ? *TestCameras() : ShellEnumerateWebCams();
}

void* ShellCreateCaptureSession(const std::string&, int, int, float)
{
    return nullptr;
}
