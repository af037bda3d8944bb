#include "Classes/UI/SplashScreen.h"

#include "Platform/iOS/Application.h"
#include "Platform/iOS/DeviceIdentityKit.h"
#include "Platform/iOS/OsVersion.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace
{
struct SplashState
{
    bool shown = false;
    int width = 0;
    int height = 0;
    bool indicatorShown = false;
};

SplashState s_Splash;

bool HasSide(const SplashImageQuery& query, float points)
{
    return query.screenWidth == points || query.screenHeight == points;
}

// Decodes a PNG file into RGBA pixels; false when it is missing or not a PNG.
bool DecodePng(const std::string& path, std::vector<unsigned char>& pixels, int& width,
               int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    image.format = PNG_FORMAT_RGBA;
    // A launch image larger than any screen is refused rather than decoded.
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192)
    {
        png_image_free(&image);
        return false;
    }
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        std::printf("The launch image could not be read: %s File: \"%s\"\n", image.message,
                    path.c_str());
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    return true;
}

void PresentInWindow(SDL_Window* window, const std::vector<unsigned char>& pixels, int width,
                     int height)
{
    SDL_Surface* windowSurface = SDL_GetWindowSurface(window);
    if (windowSurface == nullptr)
        return;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(pixels.data()), width, height, 32, width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (image == nullptr)
        return;
    SDL_BlitScaled(image, nullptr, windowSurface, nullptr);
    SDL_FreeSurface(image);
    SDL_UpdateWindowSurface(window);
}
} // namespace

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
    if (HasSide(query, 568.0f))
    {
        sizePart = "-568h";
    }
    else if (HasSide(query, 667.0f))
    {
        sizePart = "-667h";
        versionPart = "-800";
        if (query.scale > 2.0f)
            scalePart = "@2x";
    }
    else if (HasSide(query, 736.0f))
    {
        sizePart = "-736h";
        versionPart = "-800";
    }
    std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", versionPart.c_str(),
                  orientation.c_str(), sizePart.c_str(), scalePart.c_str());
    return name;
}

void ShowSplashScreen(Application& application, const std::string& dataFolder)
{
    const DeviceIdentity& device = GetDeviceIdentity();
    SplashImageQuery query;
    query.family = device.userInterfaceIdiom;
    query.screenWidth = device.screenWidthPoints;
    query.screenHeight = device.screenHeightPoints;
    query.scale = device.screenScale;
    query.atLeast7 = GetOsVersionFlags().atLeast7;
    query.followsRotation = query.family != 0 || HasSide(query, 736.0f);
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    if (!DecodePng(dataFolder + "/" + SplashImageName(query) + ".png", pixels, width, height))
        return;
    s_Splash.shown = true;
    s_Splash.width = width;
    s_Splash.height = height;
    if (SDL_Window* window = application.MainWindow())
        PresentInWindow(window, pixels, width, height);
}

void HideSplashScreen()
{
    s_Splash.shown = false;
    s_Splash.width = 0;
    s_Splash.height = 0;
}

bool IsSplashScreenShown()
{
    return s_Splash.shown;
}

void SplashImageSize(int* width, int* height)
{
    *width = s_Splash.width;
    *height = s_Splash.height;
}

int LoadingActivityIndicatorStyle(const std::string& dataFolder)
{
    std::ifstream file(dataFolder + "/Velta_LoadingActivityIndicatorStyle");
    int style = -1;
    if (!(file >> style))
        return -1;
    return style;
}

void ShowActivityIndicator(int style)
{
    if (!s_Splash.indicatorShown && style >= 0)
        s_Splash.indicatorShown = true;
}

void HideActivityIndicator()
{
    s_Splash.indicatorShown = false;
}

bool IsActivityIndicatorShown()
{
    return s_Splash.indicatorShown;
}
