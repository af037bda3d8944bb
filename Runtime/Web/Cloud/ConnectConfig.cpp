#include "Runtime/Web/Cloud/ConnectConfig.h"

#include "Runtime/Core/Jobs/BackgroundWorker.h"

#include <rapidjson/document.h>

namespace VeltaEngine::CloudWebService
{
namespace
{
constexpr std::size_t kLongestIntervalList = 20;

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(name);
    return found != object.MemberEnd() ? &found->value : nullptr;
}

void ReadInt(const rapidjson::Value& object, const char* name, std::int32_t& field)
{
    if (const rapidjson::Value* value = Member(object, name))
    {
        if (value->IsInt())
            field = value->GetInt();
        else if (value->IsNumber())
            field = std::int32_t(value->GetDouble());
    }
}

void ReadBool(const rapidjson::Value& object, const char* name, bool& field)
{
    if (const rapidjson::Value* value = Member(object, name); value != nullptr && value->IsBool())
        field = value->GetBool();
}

void ReadText(const rapidjson::Value& object, const char* name, basic_string& field)
{
    if (const rapidjson::Value* value = Member(object, name); value != nullptr && value->IsString())
        field.AssignRange(value->GetString(), value->GetString() + value->GetStringLength());
}

// Of the first 20 entries, the non-zero ones replace the list; none of them leaves it.
void ReadIntervals(const rapidjson::Value& object, const char* name, std::vector<std::int32_t>& field)
{
    const rapidjson::Value* value = Member(object, name);
    if (value == nullptr || !value->IsArray())
        return;
    std::vector<std::int32_t> read;
    for (rapidjson::SizeType i = 0; i < value->Size() && i < kLongestIntervalList; ++i)
    {
        const rapidjson::Value& entry = (*value)[i];
        const std::int32_t number = entry.IsInt() ? entry.GetInt() : 0;
        if (number != 0)
            read.push_back(number);
    }
    if (!read.empty())
        field = read;
}

void RaiseRemoteSettingsUpdated(void*)
{
    RemoteSettingsValues::UpdatedCallbacks().Invoke();
}
} // namespace

ConnectServiceUrls& GetConnectServiceUrls()
{
    static ConnectServiceUrls urls;
    return urls;
}

ConnectConfigValue::ConnectConfigValue()
    : eventsEndPoint(GetConnectServiceUrls().eventsUrl),
      eventsNewEndPoint(GetConnectServiceUrls().eventsNewUrl),
      configUrl(GetConnectServiceUrls().configUrl)
{
}

void ConnectConfigValue::Read(const rapidjson::Value& section)
{
    if (!section.IsObject())
        return;
    ReadBool(section, "enabled", enabled);
    ReadText(section, "events_end_point", eventsEndPoint);
    ReadText(section, "events_new_end_point", eventsNewEndPoint);
    ReadInt(section, "protocol_version", protocolVersion);
    ReadIntervals(section, "app_running_timeout_in_sec", appRunningTimeoutInSec);
    const rapidjson::Value* sessionValue = Member(section, "session");
    if (sessionValue == nullptr || !sessionValue->IsObject())
        return;
    std::int32_t resume = 0;
    ReadInt(*sessionValue, "resume_timeout_in_sec", resume);
    if (resume != 0)
        session.resumeTimeoutInSec = resume;
    ReadIntervals(*sessionValue, "dispatch_retry_in_sec", session.dispatchRetryInSec);
    const rapidjson::Value* grouping = Member(*sessionValue, "grouping");
    if (grouping == nullptr || !grouping->IsObject())
        return;
    GroupingConfig& g = session.grouping;
    ReadInt(*grouping, "max_num_in_queue", g.maxNumInQueue);
    ReadInt(*grouping, "max_num_in_group", g.maxNumInGroup);
    ReadInt(*grouping, "min_wait_num_in_group", g.minWaitNumInGroup);
    ReadInt(*grouping, "max_timeout_in_sec", g.maxTimeoutInSec);
    ReadInt(*grouping, "archived_session_expiry_time_in_sec", g.archivedSessionExpiryTimeInSec);
    ReadInt(*grouping, "max_continuous_request", g.maxContinuousRequest);
    ReadInt(*grouping, "max_continuous_request_timeout_in_sec", g.maxContinuousRequestTimeoutInSec);
}

void AnalyticsConfigValue::Read(const rapidjson::Value& section)
{
    if (!section.IsObject())
        return;
    ReadBool(section, "enabled", enabled);
    const rapidjson::Value* events = Member(section, "events");
    const rapidjson::Value* custom = events != nullptr ? Member(*events, "custom_event") : nullptr;
    if (custom == nullptr || !custom->IsObject())
        return;
    ReadInt(*custom, "max_name_size", maxNameSize);
    ReadInt(*custom, "max_event_per_hour", maxEventPerHour);
    ReadInt(*custom, "max_num_of_items", maxNumOfItems);
    ReadInt(*custom, "max_total_items_size", maxTotalItemsSize);
}

void ConfigListenerRegistry::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

ConfigListenerRegistry::SectionList& ConfigListenerRegistry::GetOrAddList(const basic_string& section)
{
    return m_Lists[section];
}

bool ConfigListenerRegistry::Dispatch(const basic_string& document)
{
    rapidjson::Document parsed;
    // Iterative parsing: a deeply nested document from outside cannot exhaust the stack.
    parsed.Parse<rapidjson::kParseIterativeFlag>(document.c_str(), document.size());
    if (parsed.HasParseError() || !parsed.IsObject())
        return false;
    for (auto& [name, list] : m_Lists)
    {
        if (parsed.HasMember(name.c_str()))
            list.Invoke(name.c_str(), parsed);
    }
    return true;
}

void RemoteSettingsValues::Update(const rapidjson::Value& root)
{
    const rapidjson::Value* prefs = Member(root, "prefs");
    if (prefs == nullptr || !prefs->IsObject())
        return;
    {
        EngineMutexLock lock(m_Mutex);
        m_Values.clear();
        for (const auto& member : prefs->GetObject())
        {
            Entry entry;
            const rapidjson::Value& value = member.value;
            if (value.IsInt())
            {
                entry.kind = kInt;
                entry.intValue = value.GetInt();
            }
            else if (value.IsDouble())
            {
                entry.kind = kFloat;
                entry.floatValue = value.GetDouble();
            }
            else if (value.IsBool())
            {
                entry.kind = kBool;
                entry.boolValue = value.GetBool();
            }
            else if (value.IsString())
            {
                entry.kind = kText;
                entry.text.AssignRange(value.GetString(), value.GetString() + value.GetStringLength());
            }
            else
                continue;
            basic_string key;
            key.AssignRange(member.name.GetString(),
                            member.name.GetString() + member.name.GetStringLength());
            m_Values[key] = entry;
        }
    }
    if (BackgroundWorker* worker = BackgroundWorkerInstance())
        worker->PostToMainThread(&RaiseRemoteSettingsUpdated, nullptr);
}

bool RemoteSettingsValues::Get(const basic_string& key, Entry& out) const
{
    EngineMutexLock lock(m_Mutex);
    const auto found = m_Values.find(key);
    if (found == m_Values.end())
        return false;
    out = found->second;
    return true;
}

std::size_t RemoteSettingsValues::Count() const
{
    EngineMutexLock lock(m_Mutex);
    return m_Values.size();
}

CallbackArray<>& RemoteSettingsValues::UpdatedCallbacks()
{
    static CallbackArray<> callbacks;
    return callbacks;
}
} // namespace VeltaEngine::CloudWebService
