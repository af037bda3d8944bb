#pragma once

#include "Classes/UI/OrientationSupport.h"

#include <string>
#include <vector>

class Application;

// The launch screen shown from launch until the game view takes over, and the optional
// spinning activity indicator over it. The launch screen is the bundle's launch nib (here a
// PNG file "<nib name>.nib" of the data folder) when the bundle names it as its launch
// storyboard, else a launch image PNG of the data folder chosen by device family, screen
// height, scale, system version and orientation. Main thread.

// What the bundle and the device decide about the launch screen.
struct SplashFlags
{
    bool supportsPortrait = false;
    bool supportsPortraitUpsideDown = false;
    bool supportsLandscapeRight = false;
    bool supportsLandscapeLeft = false;
    bool useLaunchScreenNib = false;
    // The launch screen rotates with the device.
    bool followsRotation = false;
    // The orientation a launch screen that does not rotate is shown in: 1, 3 or 4.
    int defaultOrientation = 1;

    bool SupportsAnyPortrait() const { return supportsPortrait || supportsPortraitUpsideDown; }
    bool SupportsAnyLandscape() const { return supportsLandscapeRight || supportsLandscapeLeft; }
    // The mask of the supported orientations (1 << orientation).
    int SupportedMask() const;
};

struct SplashDevice
{
    // 0 phone, 1 pad.
    int family = 0;
    float screenWidth = 375.0f;
    float screenHeight = 667.0f;
    bool atLeast8 = true;
};

// The flags of the bundle's supported-orientation list and launch storyboard name (null:
// none) on the device.
SplashFlags ComputeSplashFlags(const std::vector<std::string>& supportedOrientations,
                               const char* launchStoryboardName, const SplashDevice& device);

struct SplashImageQuery
{
    // 0 phone, 1 pad.
    int family = 0;
    float screenWidth = 375.0f;
    float screenHeight = 667.0f;
    float scale = 2.0f;
    bool atLeast7 = true;
    // The launch screen follows rotation (its name then carries the orientation part).
    bool followsRotation = false;
    int orientation = 1;
    bool supportsPortrait = true;
    bool supportsLandscape = false;
};

// "-Portrait", "-Landscape" or empty, as the launch screen's orientation part.
std::string SplashOrientationName(const SplashImageQuery& query);
// The file name (without ".png") of the launch image for the query.
std::string SplashImageName(const SplashImageQuery& query);
// The nib of the family: "LaunchScreen-iPhone", "LaunchScreen-iPad", or empty.
std::string SplashNibName(int family);

// Shows the launch screen of the data folder in the application's window (headless: only
// chosen and decoded); a missing image shows nothing.
void ShowSplashScreen(Application& application, const std::string& dataFolder);
void HideSplashScreen();
bool IsSplashScreenShown();
// The size of the image shown, 0 x 0 when none.
void SplashImageSize(int* width, int* height);
// The name of the file shown ("LaunchImage-800-667h@2x.png"), empty when none.
std::string SplashImageFile();
// The launch screen's flags, view geometry and controller orientation while shown.
const SplashFlags& CurrentSplashFlags();
const ViewGeometry& SplashViewGeometry();
// The platform's rotation of the device while the launch screen shows: the launch screen's
// controller receives it as its rotation callbacks.
void RotateSplashScreen(int from, int to);
// The orientation of the launch screen's controller.
int SplashDeviceOrientation();

// The bundle's "Velta_LoadingActivityIndicatorStyle", -1 when absent.
int LoadingActivityIndicatorStyle();
// A style of 0 or more shows the indicator over the launch screen; a negative one none.
void ShowActivityIndicator(int style);
void HideActivityIndicator();
bool IsActivityIndicatorShown();
// Lays the indicator out in its parent's bounds and answers its centre.
void ActivityIndicatorCenter(double* x, double* y);
