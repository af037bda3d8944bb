#include "Runtime/Web/Cloud/CloudFiles.h"

#include "Runtime/Web/Cloud/PrivateFileWriter.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace VeltaEngine::CloudWebService
{
bool WritePrivateFile(const basic_string& path, const void* data, std::size_t length)
{
    PrivateFileWriter writer(path);
    writer.Append(static_cast<const char*>(data), length);
    return writer.Close();
}

bool ReadBoundedFile(const basic_string& path, std::uint64_t limit, basic_string& contents)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    struct stat info = {};
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
    {
        std::fclose(file);
        return false;
    }
    if (std::uint64_t(info.st_size) > limit)
    {
        WarningString(FormatString("Dropping the stored file '%s': it is larger than %llu bytes.",
                                   path.c_str(), static_cast<unsigned long long>(limit)));
        std::fclose(file);
        return false;
    }
    std::vector<char> bytes(std::size_t(info.st_size));
    const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != bytes.size())
        return false;
    contents.AssignRange(bytes.data(), bytes.data() + bytes.size());
    return true;
}

bool CloudPathExists(const basic_string& path)
{
    struct stat info = {};
    return lstat(path.c_str(), &info) == 0;
}

bool IsCloudFolder(const basic_string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveCloudPath(const basic_string& path)
{
    std::error_code error;
    std::filesystem::remove_all(path.c_str(), error);
    return !CloudPathExists(path);
}

std::vector<basic_string> ListCloudFolder(const basic_string& path)
{
    std::vector<basic_string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(path.c_str(), error), end; !error && it != end;
         it.increment(error))
        names.emplace_back(it->path().filename().c_str());
    std::sort(names.begin(), names.end(),
              [](const basic_string& a, const basic_string& b) { return a.Compare(b) < 0; });
    return names;
}
} // namespace VeltaEngine::CloudWebService
