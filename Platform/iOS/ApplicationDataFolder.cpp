#include "Platform/iOS/ApplicationDataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::mutex s_FolderMutex;
std::string s_FolderOverride;

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return ".";
}

std::string DefaultDataFolder()
{
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME");
        dataHome != nullptr && dataHome[0] == '/')
        return std::string(dataHome) + "/velta";
    return HomeFolder() + "/.local/share/velta";
}

bool IsFolder(const std::string& path)
{
    struct stat status
    {
    };
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
} // namespace

std::string ApplicationDataFolder()
{
    std::lock_guard<std::mutex> lock(s_FolderMutex);
    return s_FolderOverride.empty() ? DefaultDataFolder() : s_FolderOverride;
}

void SetApplicationDataFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(s_FolderMutex);
    s_FolderOverride = folder;
}

bool CreateFolderWithParents(const std::string& folder)
{
    if (folder.empty())
        return false;
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
    {
        const std::string parent = folder.substr(0, slash);
        if (mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    return IsFolder(folder);
}
