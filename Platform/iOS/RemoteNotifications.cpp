#include "Platform/iOS/RemoteNotifications.h"

#include <openssl/sha.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
RemoteRegistrationHandler s_Registered = nullptr;
RemotePayloadHandler s_Received = nullptr;
RemoteRefusalHandler s_Refused = nullptr;

void ReportRefusal(const std::string& reason)
{
    if (s_Refused != nullptr)
        s_Refused(reason);
    else
        std::fprintf(stderr, "%s\n", reason.c_str());
}

// Why the text is no payload, empty when it is one.
std::string PayloadProblem(const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError())
        return std::string(rapidjson::GetParseError_En(document.GetParseError())) + " at offset " +
               std::to_string(document.GetErrorOffset());
    if (!document.IsObject())
        return "the payload is not a JSON object";
    return {};
}
} // namespace

void SetRemoteNotificationHandlers(RemoteRegistrationHandler registered, RemotePayloadHandler received,
                                   RemoteRefusalHandler refused)
{
    s_Registered = registered;
    s_Received = received;
    s_Refused = refused;
}

std::vector<std::uint8_t> RemoteNotificationDeviceToken()
{
    static const char kSeed[] = "velta remote notification device token";
    std::vector<std::uint8_t> token(SHA256_DIGEST_LENGTH);
    SHA256(reinterpret_cast<const unsigned char*>(kSeed), sizeof(kSeed) - 1, token.data());
    return token;
}

void RegisterForRemoteNotifications()
{
    if (s_Registered != nullptr)
        s_Registered(RemoteNotificationDeviceToken());
}

bool InjectRemoteNotification(const std::string& payloadJson)
{
    const std::string problem = PayloadProblem(payloadJson);
    if (!problem.empty())
    {
        ReportRefusal("Remote notification refused: " + problem);
        return false;
    }
    if (s_Received != nullptr)
        s_Received(payloadJson);
    return true;
}

int DeliverDroppedRemoteNotifications(const std::string& dataFolder)
{
    std::error_code error;
    std::vector<std::filesystem::path> dropped;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder, error))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && name.rfind("remote-notification", 0) == 0 &&
            entry.path().extension() == ".json")
            dropped.push_back(entry.path());
    }
    std::sort(dropped.begin(), dropped.end());
    int delivered = 0;
    for (const std::filesystem::path& path : dropped)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        std::filesystem::remove(path, error);
        const std::string problem = PayloadProblem(text.str());
        if (!problem.empty())
        {
            ReportRefusal("Remote notification file '" + path.string() + "' refused: " + problem);
            continue;
        }
        if (s_Received != nullptr)
            s_Received(text.str());
        ++delivered;
    }
    return delivered;
}
