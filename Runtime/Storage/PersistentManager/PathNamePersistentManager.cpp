#include "Runtime/Storage/PersistentManager.h"

namespace
{
std::string ToAsciiLower(const std::string& path)
{
    std::string lower = path;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}
} // namespace

std::int32_t PathNamePersistentManager::PathNameToIndex(const std::string& path, bool create)
{
    std::string key = ToAsciiLower(path);
    const auto found = m_PathIndex.find(key);
    if (found != m_PathIndex.end())
        return found->second;
    if (!create)
        return -1;
    const auto index = static_cast<std::int32_t>(m_Paths.size());
    m_PathIndex.emplace(std::move(key), index);
    m_Paths.push_back(path);
    AppendFileSlots();
    return index;
}

std::string PathNamePersistentManager::IndexToPathName(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_Paths.size())
        return std::string();
    return m_Paths[static_cast<std::size_t>(index)];
}

FileIdentifier PathNamePersistentManager::IndexToFileIdentifier(std::int32_t index) const
{
    FileIdentifier identifier;
    identifier.pathName = IndexToPathName(index);
    return identifier;
}
