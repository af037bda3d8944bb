#include "Game/Samples/NotificationSample.h"

#include "Platform/Quenix/DateTime.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/iOS/LocalNotification.h"

using namespace Quenix::Literals;

namespace Game
{
using VeltaEngine::iOS::LocalNotification;
using VeltaEngine::iOS::NotificationServices;

class NotificationSample : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(NotificationSample, VeltaEngine::QuenixBehaviour);

public:
    Quenix::Enumerator Start()
    {
        const std::int32_t before = NotificationServices::get_localNotificationCount();
        Quenix::Ref<LocalNotification> notification = Quenix::New<LocalNotification>();
        // Fire dates count seconds from the platform's reference date, 2001-01-01 UTC.
        const System::DateTime reference(2001, 1, 1, 0, 0, 0, 0, System::DateTimeKind::Utc);
        notification->SetFireDate((System::DateTime::get_UtcNow() - reference).get_TotalSeconds() +
                                  1.0);
        notification->set_alertBody("The bullpen is warmed up"_qs);
        NotificationServices::ScheduleLocalNotification(notification);
        Log("scheduled a notification in 1 s"_qs);
        while (NotificationServices::get_localNotificationCount() == before)
            co_yield nullptr;
        Quenix::Ref<LocalNotification> received =
            NotificationServices::GetLocalNotification(before);
        Log(Quenix::String::Format("received '{0}'"_qs, received->get_alertBody()));
        notification->Destroy();
        received->Destroy();
    }

private:
    static void Log(const Quenix::String& what)
    {
        VeltaEngine::Debug::Log(Quenix::String::Concat("NotificationSample: "_qs, what));
    }
};

const Quenix::ClassInfo& NotificationSample::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&NotificationSample::Start>("Start")};
    static const ClassInfo info =
        DescribeClass<NotificationSample>("Game", "NotificationSample", methods);
    return info;
}
} // namespace Game

void RegisterNotificationSample(Quenix::Image& image)
{
    image.AddClass(Game::NotificationSample::StaticClass());
}
