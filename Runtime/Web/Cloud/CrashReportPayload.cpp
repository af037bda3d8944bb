#include "Runtime/Web/Cloud/CrashReportPayload.h"

#include "Runtime/Core/Utilities/CityHash.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Player/DeviceQueries.h"
#include "Runtime/Player/PlayerHelpers.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Web/Cloud/CloudFiles.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint64_t kLongestValuesFile = 64u << 10;

basic_string Prefix(const char* text, std::size_t longest)
{
    const char* safe = text != nullptr ? text : "";
    basic_string cut;
    cut.AssignRange(safe, safe + std::min(std::strlen(safe), longest));
    return cut;
}

basic_string BuildGuidText()
{
    const BuildSettings* settings = GetBuildSettingsInstance();
    if (settings == nullptr)
        return basic_string();
    basic_string text;
    for (std::uint32_t word : settings->buildGUID.data)
        for (int nibble = 0; nibble < 8; ++nibble)
            text += "0123456789abcdef"[(word >> (4 * nibble)) & 0xF];
    return text;
}
} // namespace

CrashReportPayload CrashReportPayload::Make(const basic_string& projectId, std::uint64_t sessionId,
                                            const char* message, const char* stackTrace,
                                            const basic_string& deviceId,
                                            const basic_string& cloudUserId)
{
    CrashReportPayload payload;
    payload.project_id = projectId;
    payload.sessionid = sessionId;
    payload.message = Prefix(message, kLongestMessage);
    payload.stack_trace = Prefix(stackTrace, kLongestStackTrace);
    if (const PlayerSettings* settings = GetPlayerSettingsInstance())
        payload.version = settings->bundleVersion;
    payload.build_guid = BuildGuidText();
    payload.os = OperatingSystemText();
    payload.cpu = ProcessorTypeText();
    payload.clouduserid = cloudUserId;
    payload.deviceid = deviceId;
    payload.sdk_ver = FormatString("u%s", GetEngineVersionText());
    payload.platformid = RuntimePlatformId();
    payload.counter = 1;
    return payload;
}

CrashReportPayload::FingerprintKey CrashReportPayload::Fingerprint(const char* message,
                                                                   const char* stackTrace)
{
    const char* safeMessage = message != nullptr ? message : "";
    const char* safeTrace = stackTrace != nullptr ? stackTrace : "";
    return {CityHash64(safeMessage, std::min(std::strlen(safeMessage), kLongestMessage)),
            CityHash64(safeTrace, std::min(std::strlen(safeTrace), kFingerprintStackTrace))};
}

basic_string CrashReportPayload::ToJson(CrashReportPayload& payload)
{
    JsonWriteTransfer transfer(0);
    payload.Transfer(transfer);
    basic_string text;
    transfer.OutputToString(text, 0);
    return text;
}

basic_string ReadLegacyCloudUserId(const basic_string& persistentDataPath,
                                   const basic_string& cloudProjectId)
{
    using VeltaEngine::CloudWebService::ReadBoundedFile;
    basic_string contents;
    for (const char* layout : {"%s/Velta/%s/Analytics/values", "%s/Velta/%s/Cloud/Analytics/values"})
    {
        if (ReadBoundedFile(FormatString(layout, persistentDataPath.c_str(), cloudProjectId.c_str()),
                            kLongestValuesFile, contents))
            break;
    }
    static const char kKey[] = "\"userid\":\"";
    const char* begin = std::strstr(contents.c_str(), kKey);
    if (begin == nullptr)
        return basic_string();
    begin += sizeof(kKey) - 1;
    const char* end = std::strchr(begin, '"');
    if (end == nullptr)
        return basic_string();
    basic_string id;
    id.AssignRange(begin, end);
    return id;
}
