#pragma once

#include <memory>
#include <vector>

struct RenderingSurfaceParams;
struct VeltaDisplaySurfaceBase;

// The application notifications a lifecycle listener may hear; an operation left as it is
// (not overridden) is not registered.
class LifeCycleListener
{
public:
    virtual ~LifeCycleListener() = default;
    // Which of the six operations the listener implements (bits in the order below).
    virtual unsigned ImplementedOperations() const { return 0; }
    virtual void DidFinishLaunching() {}
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void WillTerminate() {}

    enum Operation : unsigned
    {
        kDidFinishLaunching = 1u << 0,
        kDidBecomeActive = 1u << 1,
        kWillResignActive = 1u << 2,
        kDidEnterBackground = 1u << 3,
        kWillEnterForeground = 1u << 4,
        kWillTerminate = 1u << 5,
    };
};

// Registers the listener with the default notification center for each application
// notification whose operation it implements. Registrations stay for the process's life.
void RegisterLifeCycleListener(LifeCycleListener* listener);

// The render plug-in delegate: told when the main display's surface is made and rebuilt, when
// each frame is resolved, and (once the main display is made) the application's changes.
class RenderPluginDelegate : public LifeCycleListener
{
public:
    // Stores the surface and registers the delegate as a lifecycle listener.
    virtual void MainDisplayInited(VeltaDisplaySurfaceBase* surface);
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnFrameResolved() {}

    VeltaDisplaySurfaceBase* MainDisplaySurface() const { return m_MainDisplaySurface; }

private:
    VeltaDisplaySurfaceBase* m_MainDisplaySurface = nullptr;
};

// Fans every call out to its delegates, in order. It does not forward launch.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    unsigned ImplementedOperations() const override;
    void MainDisplayInited(VeltaDisplaySurfaceBase* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnFrameResolved() override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void WillTerminate() override;

    std::vector<RenderPluginDelegate*>& DelegateArray() { return m_Delegates; }
    void SetDelegateArray(std::vector<RenderPluginDelegate*> delegates)
    {
        m_Delegates = std::move(delegates);
    }

private:
    template <class Call>
    void ForEach(unsigned operation, Call call);

    std::vector<RenderPluginDelegate*> m_Delegates;
};
