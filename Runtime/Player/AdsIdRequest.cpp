#include "Runtime/Player/AdsIdRequest.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"
#include "Runtime/Player/DeviceQueries.h"
#include "Runtime/Player/IAdsIdListener.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <utility>

namespace
{
// A held answer older than this is asked for again.
constexpr float kHeldAnswerSeconds = 120.0f;

StaticObjectHolder<AdsIdRequest>& Holder()
{
    static StaticObjectHolder<AdsIdRequest> holder(kMemManager, 16, "", "", kStaticObjectCreateAtRuntimeInit);
    return holder;
}

[[maybe_unused]] const bool s_HolderRegistered = (Holder(), true);
} // namespace

AdsIdRequest::AdsIdRequest() = default;
AdsIdRequest::~AdsIdRequest() = default;

AdsIdRequest* AdsIdRequest::Instance()
{
    return Holder().Get();
}

bool AdsIdRequest::RequestAdsId(IAdsIdListener* listener)
{
    AddListener(listener);
    if (!NeedsPlatformRequest() || RequestAdsIdFromPlatform(*this))
        NotifyListeners();
    return requestState != 1;
}

void AdsIdRequest::AddListener(IAdsIdListener* listener)
{
    EngineMutexLock lock(m_Lock);
    m_Listeners.push_back(listener);
}

void AdsIdRequest::NotifyListeners()
{
    EngineMutexLock lock(m_Lock);
    for (IAdsIdListener* listener : m_Listeners)
        listener->OnAdsIdReceived(advertisingIdentifier, trackingEnabled, errorText);
    m_Listeners.clear();
}

bool AdsIdRequest::NeedsPlatformRequest()
{
    if (!resultHeld)
        return true;
    const auto now = static_cast<float>(GetTimeSinceStartup());
    if (now - resultTime > kHeldAnswerSeconds)
    {
        resultHeld = false;
        return true;
    }
    return false;
}

std::size_t AdsIdRequest::ListenerCount()
{
    EngineMutexLock lock(m_Lock);
    return m_Listeners.size();
}

bool RequestAdsIdFromPlatform(AdsIdRequest& request)
{
    AdvertisingIdentifierRecord answer;
    GetAdvertisingIdentifier(answer);
    request.advertisingIdentifier = std::move(answer.identifier);
    request.trackingEnabled = answer.trackingEnabled;
    return true;
}
