#include "Game/GameScriptRegistration.h"

#include "Game/Samples/CanvasTextSample.h"
#include "Game/Samples/DebugOverlay.h"
#include "Game/Samples/FirstScreen.h"
#include "Game/Samples/GUISample.h"
#include "Game/Samples/GameCenterSample.h"
#include "Game/Samples/NotificationSample.h"
#include "Game/Samples/SampleBehaviours.h"
#include "Game/Samples/SampleFieldBehaviours.h"
#include "Game/Samples/ScreenTintFilter.h"
#include "Game/Samples/UISampleScreen.h"
#include "Game/Samples/WebSamples.h"
#include "Platform/Quenix/Image.h"

void RegisterGameScripts()
{
    Quenix::Image& image = Quenix::RegisterImage("Game.dll");
    RegisterSampleBehaviours(image);
    RegisterSampleFieldBehaviours(image);
    RegisterFirstScreen(image);
    RegisterDebugOverlay(image);
    RegisterWebSamples(image);
    RegisterNotificationSample(image);
    RegisterGameCenterSample(image);
    RegisterUISampleScreen(image);
    RegisterGUISample(image);
    RegisterCanvasTextSample(image);
    RegisterScreenTintFilter(image);
}
