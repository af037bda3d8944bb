#include "Platform/iOS/BundleInfo.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
constexpr std::size_t kMaxFileBytes = 1u << 20;

// A property of the member's value; false for values that are no property.
bool ToValue(const rapidjson::Value& json, BundleInfo::Value& value)
{
    if (json.IsBool())
        value = json.GetBool();
    else if (json.IsInt64())
        value = json.GetInt64();
    else if (json.IsString())
        value = std::string(json.GetString(), json.GetStringLength());
    else if (json.IsArray())
    {
        std::vector<std::string> list;
        for (const rapidjson::Value& element : json.GetArray())
        {
            if (!element.IsString())
                return false;
            list.emplace_back(element.GetString(), element.GetStringLength());
        }
        value = std::move(list);
    }
    else
        return false;
    return true;
}
} // namespace

BundleInfo& BundleInfo::Main()
{
    static BundleInfo info;
    return info;
}

bool BundleInfo::LoadFromFolder(const std::string& folder)
{
    m_Properties.clear();
    const std::string path = folder + "/Info.json";
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return true;
    std::string text;
    text.resize(kMaxFileBytes + 1);
    file.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(file.gcount()));
    if (text.size() > kMaxFileBytes)
    {
        std::printf("The bundle's property list is larger than %zu bytes. File: \"%s\"\n",
                    kMaxFileBytes, path.c_str());
        return false;
    }
    return LoadFromText(text, path);
}

bool BundleInfo::LoadFromText(const std::string& text, const std::string& where)
{
    m_Properties.clear();
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError())
    {
        std::printf("The bundle's property list is not valid JSON: %s at byte %zu. File: \"%s\"\n",
                    rapidjson::GetParseError_En(document.GetParseError()),
                    document.GetErrorOffset(), where.c_str());
        return false;
    }
    if (!document.IsObject())
    {
        std::printf("The bundle's property list is not a JSON object. File: \"%s\"\n",
                    where.c_str());
        return false;
    }
    for (const auto& member : document.GetObject())
    {
        Value value;
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        if (!ToValue(member.value, value))
        {
            std::printf("The bundle property \"%s\" is neither a text, a boolean, an integer nor "
                        "a list of texts. File: \"%s\"\n",
                        name.c_str(), where.c_str());
            m_Properties.clear();
            return false;
        }
        m_Properties[name] = std::move(value);
    }
    return true;
}

const std::string* BundleInfo::Text(const char* key) const
{
    const auto found = m_Properties.find(key);
    return found != m_Properties.end() ? std::get_if<std::string>(&found->second) : nullptr;
}

std::optional<bool> BundleInfo::Boolean(const char* key) const
{
    const auto found = m_Properties.find(key);
    if (found == m_Properties.end())
        return std::nullopt;
    if (const bool* value = std::get_if<bool>(&found->second))
        return *value;
    if (const std::int64_t* value = std::get_if<std::int64_t>(&found->second))
        return *value != 0;
    return std::nullopt;
}

std::optional<std::int64_t> BundleInfo::Integer(const char* key) const
{
    const auto found = m_Properties.find(key);
    if (found == m_Properties.end())
        return std::nullopt;
    if (const std::int64_t* value = std::get_if<std::int64_t>(&found->second))
        return *value;
    return std::nullopt;
}

std::vector<std::string> BundleInfo::TextList(const char* key) const
{
    const auto found = m_Properties.find(key);
    if (found == m_Properties.end())
        return {};
    if (const auto* list = std::get_if<std::vector<std::string>>(&found->second))
        return *list;
    return {};
}
