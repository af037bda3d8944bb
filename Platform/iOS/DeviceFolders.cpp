#include "Platform/iOS/DeviceFolders.h"

#include "Platform/iOS/ApplicationDataFolder.h"

#include <cerrno>
#include <climits>
#include <mutex>
#include <string>
#include <sys/utsname.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
// On Linux, unprivileged extended attributes live in the "user." namespace.
constexpr const char* kBackupAttribute = "user.com.apple.MobileBackup";

// A folder below the application data folder, recomputed only when that folder moves.
class SubFolder
{
public:
    explicit SubFolder(const char* relative) : m_Relative(relative) {}

    const char* Path()
    {
        std::lock_guard lock(m_Mutex);
        const std::string base = ApplicationDataFolder();
        if (m_Path.empty() || base != m_Base)
        {
            m_Base = base;
            m_Path = base + "/" + m_Relative;
        }
        CreateFolderWithParents(m_Path);
        return m_Path.c_str();
    }

private:
    const char* m_Relative;
    std::mutex m_Mutex;
    std::string m_Base;
    std::string m_Path;
};

SubFolder g_Documents("Documents");
SubFolder g_Library("Library");
SubFolder g_Caches("Library/Caches");
} // namespace

const char* ShellBundlePath()
{
    static const std::string path = []
    {
        char executable[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
        if (length <= 0)
            return std::string(".");
        const std::string full(executable, static_cast<std::size_t>(length));
        const std::size_t slash = full.rfind('/');
        return slash == 0 ? std::string("/") : full.substr(0, slash);
    }();
    return path.c_str();
}

const char* ShellDocumentsPath()
{
    return g_Documents.Path();
}

const char* ShellLibraryPath()
{
    return g_Library.Path();
}

const char* ShellCachesPath()
{
    return g_Caches.Path();
}

bool ShellSetExcludedFromBackup(const char* path, bool exclude)
{
    if (path == nullptr)
        return false;
    if (exclude)
    {
        const char value = 1;
        return setxattr(path, kBackupAttribute, &value, 1, 0) == 0;
    }
    return removexattr(path, kBackupAttribute) == 0;
}

const char* ShellDeviceModel()
{
    static const std::string model = []
    {
        utsname names{};
        return uname(&names) == 0 ? std::string(names.machine) : std::string();
    }();
    return model.c_str();
}

int ShellProcessorCount()
{
    static int count = 0;
    if (count <= 0)
    {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        if (online > 0)
            count = static_cast<int>(online);
    }
    return count;
}
