#pragma once

#include "Classes/UI/OrientationSupport.h"

#include <cstdint>
#include <functional>
#include <vector>

class ObjCClass;

// What the platform hands a controller whose view changes size: the rotation of the
// transition and the work to run when it has finished.
class TransitionCoordinator
{
public:
    explicit TransitionCoordinator(const AffineTransform& target) : m_Target(target) {}

    const AffineTransform& TargetTransform() const { return m_Target; }
    void AnimateAlongsideTransition(std::function<void()> completion)
    {
        m_Completions.push_back(std::move(completion));
    }
    // The transition has finished: runs the completions in the order they were given.
    void CompleteTransition();

private:
    AffineTransform m_Target;
    std::vector<std::function<void()>> m_Completions;
};

// A platform view controller. Its rotation callbacks run the methods of its class, so that
// rotation handlers installed on the class reach it; the platform's own methods only count
// the calls that reach them.
class ShellViewController
{
public:
    explicit ShellViewController(ObjCClass& cls, std::int64_t interfaceOrientation);
    virtual ~ShellViewController() = default;

    ObjCClass& Class() const { return *m_Class; }
    virtual std::int32_t SupportedInterfaceOrientations() const = 0;
    std::int64_t InterfaceOrientation() const { return m_InterfaceOrientation; }
    void SetInterfaceOrientation(std::int64_t orientation) { m_InterfaceOrientation = orientation; }

    // The platform's rotation callbacks (before 8.0 the pair, from 8.0 the size transition).
    void WillRotateToInterfaceOrientation(int to, double duration);
    void DidRotateFromInterfaceOrientation(int from);
    // `coordinator` may be null.
    void ViewWillTransitionToSize(double width, double height, TransitionCoordinator* coordinator);

    void SetNeedsLayout() { ++m_LayoutRequests; }
    int LayoutRequests() const { return m_LayoutRequests; }
    // How many rotation callbacks reached the platform's own methods.
    int PlatformRotationCalls() const { return m_PlatformRotationCalls; }
    void CountPlatformRotationCall() { ++m_PlatformRotationCalls; }

private:
    ObjCClass* m_Class;
    std::int64_t m_InterfaceOrientation;
    int m_LayoutRequests = 0;
    int m_PlatformRotationCalls = 0;
};

// What a rotation method receives.
struct ObjCCall
{
    ShellViewController* controller = nullptr;
    int orientation = 0;
    double duration = 0.0;
    double width = 0.0;
    double height = 0.0;
    TransitionCoordinator* coordinator = nullptr;
};

inline constexpr const char* kWillRotateSelector = "willRotateToInterfaceOrientation:duration:";
inline constexpr const char* kDidRotateSelector = "didRotateFromInterfaceOrientation:";
inline constexpr const char* kTransitionSelector =
    "viewWillTransitionToSize:withTransitionCoordinator:";

// The platform's view-controller class and its own rotation methods.
ObjCClass& UIViewControllerClass();
// Runs the platform's own method of the selector for the call.
void CallPlatformRotationMethod(const char* selector, const ObjCCall& call);
// From 8.0 with a transition handler: installs it; otherwise installs the will/did pair.
void AddViewControllerRotationHandling(ObjCClass& cls, void (*willRotate)(const ObjCCall&),
                                       void (*didRotate)(const ObjCCall&),
                                       void (*transition)(const ObjCCall&));
// Whether views animate their changes (off from the user interface's creation until the game
// shows, and during rotations as the player settings say).
void SetViewAnimationsEnabled(bool enabled);
bool ViewAnimationsEnabled();

// The view controllers that host the engine view: one that rotates with the device within the
// orientations the engine allows, and four fixed to one orientation each (1 to 4).
class VeltaViewController : public ShellViewController
{
public:
    // 0: the autorotating controller; 1 to 4: fixed to that orientation.
    explicit VeltaViewController(int fixedOrientation);

    // The class every engine view controller is made of.
    static ObjCClass& BaseClass();

    int FixedOrientation() const { return m_FixedOrientation; }
    bool IsAutorotating() const { return m_FixedOrientation == 0; }
    // The mask of supported orientations. The autorotating controller answers only while the
    // engine autorotates; otherwise the process stops on the misuse.
    std::int32_t SupportedInterfaceOrientations() const override;
    // A fixed controller sets the application's orientation to its own.
    void ViewWillAppear();
    bool ShouldAutorotate() const { return true; }
    // The bundle's "UIStatusBarHidden", YES when absent; read once.
    bool PrefersStatusBarHidden() const;
    // 1 (light) for the bundle's black status-bar styles, else 0; read once.
    int PreferredStatusBarStyle() const;
    // Edges 1 top, 2 left, 4 bottom, 8 right, as the player settings defer them.
    std::int32_t PreferredScreenEdgesDeferringSystemGestures() const;
    bool PrefersHomeIndicatorAutoHidden() const;

private:
    int m_FixedOrientation;
};

// The status-bar answers of a bundle's property values (null: absent).
bool StatusBarHiddenOfBundle(const bool* hidden);
int StatusBarStyleOfBundle(const char* style);
