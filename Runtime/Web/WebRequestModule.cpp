#include "Runtime/Web/WebRequestModule.h"

#include "Runtime/Web/VeltaWebRequest.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace
{
std::atomic<bool> s_Initialized{false};

std::mutex s_LiveMutex;
std::vector<VeltaWebRequest*> s_LiveRequests;
} // namespace

void InitializeWebRequestModuleInterface()
{
    s_Initialized = true;
}

void CleanupWebRequestModuleInterface()
{
    {
        std::lock_guard<std::mutex> lock(s_LiveMutex);
        for (VeltaWebRequest* request : s_LiveRequests)
            request->AbortIfInProgress();
    }
    s_Initialized = false;
}

bool IsWebRequestModuleInitialized()
{
    return s_Initialized.load();
}

void ServeScriptDownloadHandlers()
{
    // Script-backed download handlers would be served here; none exists yet.
}

void AddLiveWebRequest(VeltaWebRequest* request)
{
    std::lock_guard<std::mutex> lock(s_LiveMutex);
    s_LiveRequests.push_back(request);
}

void RemoveLiveWebRequest(VeltaWebRequest* request)
{
    std::lock_guard<std::mutex> lock(s_LiveMutex);
    s_LiveRequests.erase(std::remove(s_LiveRequests.begin(), s_LiveRequests.end(), request),
                         s_LiveRequests.end());
}
