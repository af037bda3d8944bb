#include "ScriptApi/VeltaEngine/InputScriptClasses.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/GUIUtility.h"
#include "ScriptApi/VeltaEngine/Input.h"
#include "ScriptApi/VeltaEngine/Keyframe.h"
#include "ScriptApi/VeltaEngine/LayerMask.h"
#include "ScriptApi/VeltaEngine/TextEditBuffer.h"
#include "ScriptApi/VeltaEngine/Time.h"
#include "ScriptApi/VeltaEngine/TouchScreenKeyboard.h"
#include "ScriptApi/VeltaEngine/TrackedReference.h"
#include "ScriptApi/VeltaEngine/SocialPlatforms/GameCenter/GameCenterPlatform.h"
#include "ScriptApi/VeltaEngine/Video/VideoPlayer.h"
#include "ScriptApi/VeltaEngine/WebCamDevice.h"
#include "ScriptApi/VeltaEngine/iOS/LocalNotification.h"

void RegisterInputScriptClasses(Quenix::Image& image)
{
    using namespace VeltaEngine;
    const Quenix::ClassInfo* classes[] = {
        &Input::StaticClass(),
        &Handheld::StaticClass(),
        &Touch::StaticClass(),
        &LayerMask::StaticClass(),
        &Keyframe::StaticClass(),
        &TouchScreenKeyboard::StaticClass(),
        &TouchScreenKeyboard_InternalConstructorHelperArguments::StaticClass(),
        &Time::StaticClass(),
        &TrackedReference::StaticClass(),
        &GUIUtility::StaticClass(),
        &GUIContent::StaticClass(),
        &TextEditBuffer::StaticClass(),
        &iOS::LocalNotification::StaticClass(),
        &iOS::RemoteNotification::StaticClass(),
        &iOS::NotificationServices::StaticClass(),
        &SocialPlatforms::ScoreRange::StaticClass(),
        &SocialPlatforms::SocialUser::StaticClass(),
        &SocialPlatforms::SocialLocalUser::StaticClass(),
        &SocialPlatforms::SocialAchievement::StaticClass(),
        &SocialPlatforms::SocialAchievementInfo::StaticClass(),
        &SocialPlatforms::SocialScore::StaticClass(),
        &SocialPlatforms::SocialLeaderboard::StaticClass(),
        &SocialPlatforms::SocialServiceRegistry::StaticClass(),
        &SocialPlatforms::SocialFacade::StaticClass(),
        &SocialPlatforms::GameCenter::GcUserProfileData::StaticClass(),
        &SocialPlatforms::GameCenter::GcAchievementData::StaticClass(),
        &SocialPlatforms::GameCenter::GcAchievementDescriptionData::StaticClass(),
        &SocialPlatforms::GameCenter::GcScoreData::StaticClass(),
        &SocialPlatforms::GameCenter::GcLeaderboard::StaticClass(),
        &SocialPlatforms::GameCenter::GameCenterPlatform::StaticClass(),
        &Video::VideoPlayer::StaticClass(),
        &WebCamDevice::StaticClass(),
    };
    for (const Quenix::ClassInfo* scriptClass : classes)
        image.AddClass(*scriptClass);
}
