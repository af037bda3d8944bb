#include "Classes/RenderPluginDelegate.h"

#include "Classes/NotificationCenter.h"

namespace
{
struct ListenedNotification
{
    unsigned operation;
    const char* const* name;
    void (LifeCycleListener::*call)();
};

const ListenedNotification kNotifications[] = {
    {LifeCycleListener::kDidFinishLaunching, &kApplicationDidFinishLaunchingNotification,
     &LifeCycleListener::DidFinishLaunching},
    {LifeCycleListener::kDidBecomeActive, &kApplicationDidBecomeActiveNotification,
     &LifeCycleListener::DidBecomeActive},
    {LifeCycleListener::kWillResignActive, &kApplicationWillResignActiveNotification,
     &LifeCycleListener::WillResignActive},
    {LifeCycleListener::kDidEnterBackground, &kApplicationDidEnterBackgroundNotification,
     &LifeCycleListener::DidEnterBackground},
    {LifeCycleListener::kWillEnterForeground, &kApplicationWillEnterForegroundNotification,
     &LifeCycleListener::WillEnterForeground},
    {LifeCycleListener::kWillTerminate, &kApplicationWillTerminateNotification,
     &LifeCycleListener::WillTerminate},
};

// Array delegates forward every lifecycle call except launch.
constexpr unsigned kArrayOperations =
    LifeCycleListener::kDidBecomeActive | LifeCycleListener::kWillResignActive |
    LifeCycleListener::kDidEnterBackground | LifeCycleListener::kWillEnterForeground |
    LifeCycleListener::kWillTerminate;
} // namespace

void RegisterLifeCycleListener(LifeCycleListener* listener)
{
    if (listener == nullptr)
        return;
    const unsigned implemented = listener->ImplementedOperations();
    for (const ListenedNotification& entry : kNotifications)
    {
        if ((implemented & entry.operation) == 0)
            continue;
        auto call = entry.call;
        NotificationCenter::Default().AddObserver(*entry.name, [listener, call](const Notification&)
                                                  { (listener->*call)(); });
    }
}

void RenderPluginDelegate::MainDisplayInited(VeltaDisplaySurfaceBase* surface)
{
    m_MainDisplaySurface = surface;
    RegisterLifeCycleListener(this);
}

unsigned RenderPluginArrayDelegate::ImplementedOperations() const
{
    return kArrayOperations;
}

template <class Call>
void RenderPluginArrayDelegate::ForEach(unsigned operation, Call call)
{
    // Indexed by position: the array must not change during the walk, and a change is at
    // least never read past its end.
    for (std::size_t i = 0; i < m_Delegates.size(); ++i)
        if (m_Delegates[i] != nullptr &&
            (operation == 0 || (m_Delegates[i]->ImplementedOperations() & operation) != 0))
            call(*m_Delegates[i]);
}

void RenderPluginArrayDelegate::MainDisplayInited(VeltaDisplaySurfaceBase* surface)
{
    RenderPluginDelegate::MainDisplayInited(surface);
    ForEach(0, [surface](RenderPluginDelegate& delegate) { delegate.MainDisplayInited(surface); });
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    ForEach(0, [params](RenderPluginDelegate& delegate)
            { delegate.OnBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    ForEach(0, [](RenderPluginDelegate& delegate) { delegate.OnAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::OnFrameResolved()
{
    ForEach(0, [](RenderPluginDelegate& delegate) { delegate.OnFrameResolved(); });
}

void RenderPluginArrayDelegate::DidBecomeActive()
{
    ForEach(kDidBecomeActive, [](RenderPluginDelegate& delegate) { delegate.DidBecomeActive(); });
}

void RenderPluginArrayDelegate::WillResignActive()
{
    ForEach(kWillResignActive, [](RenderPluginDelegate& delegate) { delegate.WillResignActive(); });
}

void RenderPluginArrayDelegate::DidEnterBackground()
{
    ForEach(kDidEnterBackground,
            [](RenderPluginDelegate& delegate) { delegate.DidEnterBackground(); });
}

void RenderPluginArrayDelegate::WillEnterForeground()
{
    ForEach(kWillEnterForeground,
            [](RenderPluginDelegate& delegate) { delegate.WillEnterForeground(); });
}

void RenderPluginArrayDelegate::WillTerminate()
{
    ForEach(kWillTerminate, [](RenderPluginDelegate& delegate) { delegate.WillTerminate(); });
}
