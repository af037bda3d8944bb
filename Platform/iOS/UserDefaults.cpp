#include "Platform/iOS/UserDefaults.h"

#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/UserDefaultsDocument.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

namespace
{
std::mutex s_StandardMutex;
std::unique_ptr<UserDefaults> s_Standard;

constexpr const char* kStandardFileName = "UserDefaults.json";

std::string ParentFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// The whole file, or nothing when it cannot be opened. `exists` tells the two apart.
std::string ReadWholeFile(const std::string& path, bool& exists)
{
    std::string contents;
    FILE* file = std::fopen(path.c_str(), "rb");
    exists = file != nullptr;
    if (file == nullptr)
        return contents;
    char buffer[8192];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        contents.append(buffer, count);
    std::fclose(file);
    return contents;
}

bool WriteAll(int descriptor, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t result = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += std::size_t(result);
    }
    return true;
}
} // namespace

UserDefaults::UserDefaults(std::string filePath) : m_FilePath(std::move(filePath))
{
    Load();
}

UserDefaults& UserDefaults::Standard()
{
    std::lock_guard<std::mutex> lock(s_StandardMutex);
    if (!s_Standard)
        s_Standard = std::make_unique<UserDefaults>(StandardFilePath());
    return *s_Standard;
}

void UserDefaults::ResetStandard()
{
    std::lock_guard<std::mutex> lock(s_StandardMutex);
    s_Standard.reset();
}

std::string UserDefaults::StandardFilePath()
{
    return ApplicationDataFolder() + "/" + kStandardFileName;
}

void UserDefaults::Set(const std::string& key, UserDefaultsValue value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = std::move(value);
    m_Dirty = true;
}

void UserDefaults::SetInteger(const std::string& key, std::int64_t value)
{
    Set(key, UserDefaultsValue::Integer(value));
}

void UserDefaults::SetBool(const std::string& key, bool value)
{
    Set(key, UserDefaultsValue::Boolean(value));
}

void UserDefaults::SetFloat(const std::string& key, float value)
{
    Set(key, UserDefaultsValue::Float(value));
}

void UserDefaults::SetDouble(const std::string& key, double value)
{
    Set(key, UserDefaultsValue::Double(value));
}

void UserDefaults::SetString(const std::string& key, std::string value)
{
    Set(key, UserDefaultsValue::String(std::move(value)));
}

std::optional<UserDefaultsValue> UserDefaults::ValueForKey(std::string_view key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Values.find(key);
    if (found == m_Values.end())
        return std::nullopt;
    return found->second;
}

bool UserDefaults::NumberForKey(std::string_view key, char& encoding, std::int64_t& integer) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Values.find(key);
    if (found == m_Values.end() || !found->second.IsNumber())
        return false;
    encoding = found->second.NumberEncoding();
    integer = found->second.integer;
    return true;
}

void UserDefaults::Remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Values.erase(key) != 0)
        m_Dirty = true;
}

bool UserDefaults::Synchronize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Dirty)
        return true;
    if (!Write(WriteUserDefaultsDocument(m_Values)))
        return false;
    m_Dirty = false;
    return true;
}

void UserDefaults::Load()
{
    bool exists = false;
    const std::string contents = ReadWholeFile(m_FilePath, exists);
    if (!exists)
        return;
    std::string error;
    if (ReadUserDefaultsDocument(contents, m_Values, error))
        return;
    WarningString(FormatString("The preferences file '%s' is corrupt (%s); it is ignored and will "
                               "be replaced.",
                               m_FilePath.c_str(), error.c_str()));
    // Pending, so that the next synchronisation replaces the unreadable file.
    m_Dirty = true;
}

bool UserDefaults::Write(const std::string& document)
{
    const std::string folder = ParentFolderOf(m_FilePath);
    const std::string temporary = m_FilePath + ".tmp-" + std::to_string(getpid());
    const bool folderReady = folder.empty() || CreateFolderWithParents(folder);
    int descriptor = folderReady
                         ? ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)
                         : -1;
    bool written = descriptor >= 0 && WriteAll(descriptor, document) && ::fsync(descriptor) == 0;
    if (descriptor >= 0 && ::close(descriptor) != 0)
        written = false;
    if (written && std::rename(temporary.c_str(), m_FilePath.c_str()) == 0)
        return true;
    const int cause = errno;
    if (descriptor >= 0)
        ::unlink(temporary.c_str());
    WarningString(FormatString("Could not write the preferences file '%s': %s", m_FilePath.c_str(),
                               std::strerror(cause)));
    return false;
}
