#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The application bundle's property list: the file "Info.json" of the data folder, one JSON
// object whose members are the properties by name. A property is a text, a boolean, an
// integer or a list of texts; members of other kinds are not properties.
class BundleInfo
{
public:
    using Value = std::variant<bool, std::int64_t, std::string, std::vector<std::string>>;

    static BundleInfo& Main();

    // Reads the folder's "Info.json". A missing file gives no properties; a malformed one is
    // named with what was wrong in it and gives no properties either (false).
    bool LoadFromFolder(const std::string& folder);
    // The same from the file's text; `where` names the file in the message.
    bool LoadFromText(const std::string& text, const std::string& where);
    void Clear() { m_Properties.clear(); }

    const std::string* Text(const char* key) const;
    std::optional<bool> Boolean(const char* key) const;
    std::optional<std::int64_t> Integer(const char* key) const;
    // Empty when absent or not a list.
    std::vector<std::string> TextList(const char* key) const;

private:
    std::map<std::string, Value> m_Properties;
};
