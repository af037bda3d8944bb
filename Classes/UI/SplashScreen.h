#pragma once

#include <string>

class Application;

// The launch screen shown from launch until the game view takes over, and the optional
// spinning activity indicator over it. The launch image is a PNG of the data folder, chosen by
// device family, screen height, scale, system version and orientation. Main thread.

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

// Shows the launch image of the data folder in the application's window (headless: only
// chosen and decoded); a missing image shows nothing.
void ShowSplashScreen(Application& application, const std::string& dataFolder);
void HideSplashScreen();
bool IsSplashScreenShown();
// The size of the image shown, 0 x 0 when none.
void SplashImageSize(int* width, int* height);

// The style of the data folder's "Velta_LoadingActivityIndicatorStyle" (a file of that name
// holding the number); -1 when absent.
int LoadingActivityIndicatorStyle(const std::string& dataFolder);
// A style of 0 or more shows the indicator; a negative one shows none.
void ShowActivityIndicator(int style);
void HideActivityIndicator();
bool IsActivityIndicatorShown();
