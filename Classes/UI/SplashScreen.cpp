#include "Classes/UI/SplashScreen.h"

#include "Classes/UI/ActivityIndicatorImage.h"
#include "Classes/UI/SplashPainter.h"
#include "Classes/UI/VeltaViewControllerBaseiOS.h"
#include "Classes/Velta/DisplayManager.h"
#include "Classes/Velta/GlesHelper.h"
#include "Classes/Velta/ObjCRuntime.h"
#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDrawable.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/BundleInfo.h"
#include "Platform/iOS/DeviceIdentityKit.h"
#include "Platform/iOS/OsVersion.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Player/ScreenManagerIPhone.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
struct SplashImage
{
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    std::string file;
};

class SplashScreenController;

struct SplashState
{
    bool shown = false;
    SplashFlags flags;
    std::string dataFolder;
    SDL_Window* window = nullptr;
    ViewGeometry view;
    // The image view's image and whether it came from the launch nib.
    SplashImage image;
    bool fromNib = false;
    std::unique_ptr<SplashScreenController> controller;
    bool indicatorShown = false;
    int indicatorStyle = -1;
};

SplashState s_Splash;

bool HasSide(float width, float height, float points)
{
    return width == points || height == points;
}

// Decodes a PNG file into RGBA pixels; false when it is missing or not a PNG.
bool DecodePng(const std::string& path, SplashImage& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    image.format = PNG_FORMAT_RGBA;
    // A launch image larger than any screen is refused rather than decoded.
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192)
    {
        std::printf("The launch image is larger than 8192 x 8192 pixels. File: \"%s\"\n",
                    path.c_str());
        png_image_free(&image);
        return false;
    }
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        std::printf("The launch image could not be read: %s File: \"%s\"\n", image.message,
                    path.c_str());
        png_image_free(&image);
        return false;
    }
    out.pixels = std::move(pixels);
    out.width = int(image.width);
    out.height = int(image.height);
    out.file = path.substr(path.find_last_of('/') + 1);
    return true;
}

// Quarter turns of the view's transform (counter-clockwise positive), 0 to 3.
int QuarterTurns(const AffineTransform& transform)
{
    const double degrees = std::atan2(transform.b, transform.a) * 57.29577951308232;
    return int((std::lround(degrees / 90.0) % 4 + 4) % 4);
}

// The image turned as the view's transform turns it.
SplashImage Rotated(const SplashImage& image, int turns)
{
    if (turns == 0)
        return image;
    SplashImage out;
    const bool swap = turns % 2 == 1;
    out.width = swap ? image.height : image.width;
    out.height = swap ? image.width : image.height;
    out.pixels.resize(image.pixels.size());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            int tx = x, ty = y;
            if (turns == 1)
                tx = y, ty = image.width - 1 - x;
            else if (turns == 2)
                tx = image.width - 1 - x, ty = image.height - 1 - y;
            else
                tx = image.height - 1 - y, ty = x;
            std::copy_n(&image.pixels[std::size_t(y * image.width + x) * 4], 4,
                        &out.pixels[std::size_t(ty * out.width + tx) * 4]);
        }
    return out;
}

// Painted through GL on the shell's context, into a window surface made for the one frame and
// destroyed after it: SDL's window surface would take an X11 window for software drawing, after
// which EGL could no longer make a surface of it, and the main display's own surface is made
// later on the same window. Once that surface exists the game's frames take over.
void PresentInWindow()
{
    if (s_Splash.window == nullptr || s_Splash.image.pixels.empty())
        return;
    GlContext* context = ShellGlesContext();
    if (context == nullptr)
        return;
    if (DisplayManager::HasInstance())
        if (const DisplayConnection* main = DisplayManager::Instance().MainDisplay())
            if (const VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES())
                if (HasSystemSurfaceGLES(surface))
                    return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(s_Splash.window, &width, &height);
    std::unique_ptr<GlDrawable> drawable =
        GlDrawable::Create(context->Display(), s_Splash.window, width, height);
    if (drawable == nullptr)
        return;
    SplashImage shown = Rotated(s_Splash.image, QuarterTurns(s_Splash.view.transform));
    // The image fills the window, so a point of the window is shown.width / width pixels of it.
    if (s_Splash.indicatorShown && width > 0)
        DrawActivityIndicator(shown.pixels, shown.width, shown.height, s_Splash.indicatorStyle,
                              float(shown.width) / float(width));
    PaintSplashImageGLES(*context, *drawable, shown.pixels.data(), shown.width, shown.height);
}

float MainScreenScale()
{
    return GetDeviceIdentity().screenScale;
}

// Chooses and shows the launch screen for the orientation.
void UpdateOrientation(int orientation)
{
    const DeviceIdentity& device = GetDeviceIdentity();
    const float scale = MainScreenScale();
    SetScreenSizeAndOrientation(int(unsigned(s_Splash.view.width * scale)),
                                int(unsigned(s_Splash.view.height * scale)), orientation);
    const std::string nib = SplashNibName(device.userInterfaceIdiom);
    if (!nib.empty() && s_Splash.flags.useLaunchScreenNib)
    {
        SplashImage loaded;
        if (s_Splash.fromNib || DecodePng(s_Splash.dataFolder + "/" + nib + ".nib", loaded))
        {
            if (!s_Splash.fromNib)
                s_Splash.image = std::move(loaded);
            s_Splash.fromNib = true;
            PresentInWindow();
            return;
        }
    }
    SplashImageQuery query;
    query.family = device.userInterfaceIdiom;
    query.screenWidth = device.screenWidthPoints;
    query.screenHeight = device.screenHeightPoints;
    query.scale = scale;
    query.atLeast7 = GetOsVersionFlags().atLeast7;
    query.followsRotation = s_Splash.flags.followsRotation;
    query.orientation = orientation;
    query.supportsPortrait = s_Splash.flags.SupportsAnyPortrait();
    query.supportsLandscape = s_Splash.flags.SupportsAnyLandscape();
    SplashImage loaded;
    if (DecodePng(s_Splash.dataFolder + "/" + SplashImageName(query) + ".png", loaded))
        s_Splash.image = std::move(loaded);
    PresentInWindow();
}

void ApplyDefaultOrientation(const ShellViewController& controller)
{
    ApplyOrientationTransform(controller.InterfaceOrientation(), s_Splash.view,
                              s_Splash.flags.defaultOrientation);
    PresentInWindow();
}

void SplashWillRotate(const ObjCCall& call)
{
    if (s_Splash.flags.followsRotation)
        UpdateOrientation(SanitizeOrientation(call.orientation));
    CallPlatformRotationMethod(kWillRotateSelector, call);
}

void SplashDidRotate(const ObjCCall& call)
{
    if (!s_Splash.flags.followsRotation)
        ApplyDefaultOrientation(*call.controller);
    CallPlatformRotationMethod(kDidRotateSelector, call);
}

void SplashSizeTransition(const ObjCCall& call)
{
    ShellViewController* controller = call.controller;
    const AffineTransform target = call.coordinator != nullptr ? call.coordinator->TargetTransform()
                                                               : AffineTransform{0, 0, 0, 0, 0, 0};
    const int next = OrientationAfterTransform(
        ControllerOrientationOf(controller->InterfaceOrientation()), target);
    if (s_Splash.flags.followsRotation)
        UpdateOrientation(next);
    if (call.coordinator != nullptr)
        call.coordinator->AnimateAlongsideTransition(
            [controller]
            {
                if (!s_Splash.flags.followsRotation)
                    ApplyDefaultOrientation(*controller);
            });
    CallPlatformRotationMethod(kTransitionSelector, call);
}

ObjCClass& SplashControllerClass()
{
    static ObjCClass cls("SplashScreenController", &VeltaViewController::BaseClass());
    return cls;
}

class SplashScreenController : public ShellViewController
{
public:
    SplashScreenController() : ShellViewController(SplashControllerClass(), 1)
    {
        AddViewControllerRotationHandling(SplashControllerClass(), &SplashWillRotate,
                                          &SplashDidRotate, &SplashSizeTransition);
    }

    std::int32_t SupportedInterfaceOrientations() const override
    {
        return s_Splash.flags.SupportedMask();
    }
};
} // namespace

int SplashFlags::SupportedMask() const
{
    return (supportsPortrait ? 2 : 0) | (supportsPortraitUpsideDown ? 4 : 0) |
           (supportsLandscapeRight ? 8 : 0) | (supportsLandscapeLeft ? 16 : 0);
}

SplashFlags ComputeSplashFlags(const std::vector<std::string>& supported,
                               const char* launchStoryboardName, const SplashDevice& device)
{
    const auto lists = [&](const char* name)
    { return std::find(supported.begin(), supported.end(), name) != supported.end(); };
    SplashFlags flags;
    flags.supportsPortrait = lists("UIInterfaceOrientationPortrait");
    flags.supportsPortraitUpsideDown = lists("UIInterfaceOrientationPortraitUpsideDown");
    flags.supportsLandscapeRight = lists("UIInterfaceOrientationLandscapeRight");
    flags.supportsLandscapeLeft = lists("UIInterfaceOrientationLandscapeLeft");
    flags.followsRotation =
        device.family != 0 || HasSide(device.screenWidth, device.screenHeight, 736.0f);
    flags.useLaunchScreenNib = launchStoryboardName != nullptr && device.atLeast8 &&
                               SplashNibName(device.family == 0 ? 0 : 1) == launchStoryboardName;
    flags.defaultOrientation = flags.useLaunchScreenNib && !flags.SupportsAnyPortrait() ? 3 : 1;
    if (!flags.followsRotation)
    {
        if (flags.SupportsAnyPortrait())
            flags.supportsLandscapeRight = flags.supportsLandscapeLeft = false;
        if (flags.supportsLandscapeLeft && flags.useLaunchScreenNib)
        {
            if (flags.supportsLandscapeRight)
                flags.supportsLandscapeLeft = false;
            else
                flags.defaultOrientation = 4;
        }
    }
    return flags;
}

std::string SplashOrientationName(const SplashImageQuery& query)
{
    if (!query.followsRotation)
        return "";
    if ((query.orientation == 1 || query.orientation == 2) && query.supportsPortrait)
        return "-Portrait";
    if ((query.orientation == 3 || query.orientation == 4) && query.supportsLandscape)
        return "-Landscape";
    return query.supportsPortrait ? "-Portrait" : "-Landscape";
}

std::string SplashImageName(const SplashImageQuery& query)
{
    char name[128];
    const std::string orientation = SplashOrientationName(query);
    if (query.family == 1)
    {
        const float scale = query.scale > 2.0f ? 2.0f : query.scale;
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s~ipad", query.atLeast7 ? "-700" : "",
                      orientation.c_str(), scale > 1.0f ? "@2x" : "");
        return name;
    }
    const float scale = query.scale > 3.0f ? 3.0f : query.scale;
    std::string scalePart = scale > 2.0f ? "@3x" : scale > 1.0f ? "@2x" : "";
    std::string versionPart = query.atLeast7 ? "-700" : "";
    std::string sizePart;
    if (HasSide(query.screenWidth, query.screenHeight, 568.0f))
    {
        sizePart = "-568h";
    }
    else if (HasSide(query.screenWidth, query.screenHeight, 667.0f))
    {
        sizePart = "-667h";
        versionPart = "-800";
        if (query.scale > 2.0f)
            scalePart = "@2x";
    }
    else if (HasSide(query.screenWidth, query.screenHeight, 736.0f))
    {
        sizePart = "-736h";
        versionPart = "-800";
    }
    std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", versionPart.c_str(),
                  orientation.c_str(), sizePart.c_str(), scalePart.c_str());
    return name;
}

std::string SplashNibName(int family)
{
    return family == 0 ? "LaunchScreen-iPhone" : family == 1 ? "LaunchScreen-iPad" : "";
}

void ShowSplashScreen(Application& application, const std::string& dataFolder)
{
    const DeviceIdentity& device = GetDeviceIdentity();
    s_Splash.controller = std::make_unique<SplashScreenController>();
    SplashDevice splashDevice;
    splashDevice.family = device.userInterfaceIdiom;
    splashDevice.screenWidth = device.screenWidthPoints;
    splashDevice.screenHeight = device.screenHeightPoints;
    splashDevice.atLeast8 = GetOsVersionFlags().atLeast8;
    s_Splash.flags =
        ComputeSplashFlags(BundleInfo::Main().TextList("UISupportedInterfaceOrientations"),
                           GetLaunchStoryboardName(), splashDevice);
    s_Splash.dataFolder = dataFolder;
    s_Splash.window = application.MainWindow();
    s_Splash.view =
        ViewGeometry{AffineTransform(), device.screenWidthPoints, device.screenHeightPoints};
    s_Splash.image = SplashImage();
    s_Splash.fromNib = false;
    s_Splash.shown = true;
    const std::int64_t orientation = s_Splash.controller->InterfaceOrientation();
    UpdateOrientation(ControllerOrientationOf(orientation));
    ApplyOrientationTransform(orientation, s_Splash.view,
                              s_Splash.flags.followsRotation ? ControllerOrientationOf(orientation)
                                                             : s_Splash.flags.defaultOrientation);
    PresentInWindow();
}

void HideSplashScreen()
{
    s_Splash.shown = false;
    s_Splash.image = SplashImage();
    s_Splash.fromNib = false;
    s_Splash.window = nullptr;
    s_Splash.controller.reset();
}

bool IsSplashScreenShown()
{
    return s_Splash.shown && !s_Splash.image.pixels.empty();
}

void SplashImageSize(int* width, int* height)
{
    *width = s_Splash.shown ? s_Splash.image.width : 0;
    *height = s_Splash.shown ? s_Splash.image.height : 0;
}

std::string SplashImageFile()
{
    return s_Splash.shown ? s_Splash.image.file : std::string();
}

const SplashFlags& CurrentSplashFlags()
{
    return s_Splash.flags;
}

const ViewGeometry& SplashViewGeometry()
{
    return s_Splash.view;
}

void RotateSplashScreen(int from, int to)
{
    SplashScreenController* controller = s_Splash.controller.get();
    if (controller == nullptr)
        return;
    controller->SetInterfaceOrientation(from);
    if (GetOsVersionFlags().atLeast8)
    {
        TransitionCoordinator coordinator(TransformBetweenOrientations(from, to));
        controller->ViewWillTransitionToSize(s_Splash.view.height, s_Splash.view.width,
                                             &coordinator);
        controller->SetInterfaceOrientation(to);
        coordinator.CompleteTransition();
        return;
    }
    controller->WillRotateToInterfaceOrientation(to, 0.0);
    controller->SetInterfaceOrientation(to);
    controller->DidRotateFromInterfaceOrientation(from);
}

int SplashDeviceOrientation()
{
    return s_Splash.controller != nullptr
               ? ControllerOrientationOf(s_Splash.controller->InterfaceOrientation())
               : 1;
}

int LoadingActivityIndicatorStyle()
{
    const std::optional<std::int64_t> style =
        BundleInfo::Main().Integer("Velta_LoadingActivityIndicatorStyle");
    return style && *style >= -1 && *style <= 1000 ? int(*style) : -1;
}

void ShowActivityIndicator(int style)
{
    if (s_Splash.indicatorShown || style < 0)
        return;
    s_Splash.indicatorShown = true;
    s_Splash.indicatorStyle = style;
    PresentInWindow();
}

void HideActivityIndicator()
{
    s_Splash.indicatorShown = false;
}

bool IsActivityIndicatorShown()
{
    return s_Splash.indicatorShown;
}

void ActivityIndicatorCenter(double* x, double* y)
{
    *x = s_Splash.view.width * 0.5;
    *y = s_Splash.view.height * 0.5;
}
