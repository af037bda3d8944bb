#include "ScriptApi/VeltaEngine/UIScriptClasses.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/Canvas.h"
#include "ScriptApi/VeltaEngine/CanvasGroup.h"
#include "ScriptApi/VeltaEngine/CanvasRenderer.h"
#include "ScriptApi/VeltaEngine/CharacterInfo.h"
#include "ScriptApi/VeltaEngine/AutoLayout.h"
#include "ScriptApi/VeltaEngine/Font.h"
#include "ScriptApi/VeltaEngine/GUIExitException.h"
#include "ScriptApi/VeltaEngine/GUISettings.h"
#include "ScriptApi/VeltaEngine/GUISkin.h"
#include "ScriptApi/VeltaEngine/GUITargetAttribute.h"
#include "ScriptApi/VeltaEngine/LayoutGroup.h"
#include "ScriptApi/VeltaEngine/LayoutOption.h"
#include "ScriptApi/VeltaEngine/ScrollLayoutGroup.h"
#include "ScriptApi/VeltaEngine/StoredLayout.h"
#include "ScriptApi/VeltaEngine/WrappedTextEntry.h"
#include "ScriptApi/VeltaEngine/RectDriveTracker.h"
#include "ScriptApi/VeltaEngine/RectTransform.h"
#include "ScriptApi/VeltaEngine/RectTransformUtility.h"
#include "ScriptApi/VeltaEngine/TextGenerationSettings.h"
#include "ScriptApi/VeltaEngine/TextGenerator.h"
#include "ScriptApi/VeltaEngine/UIVertex.h"
#include "ScriptApi/UI/UIPackageClasses.h"

void RegisterUIScriptClasses(Quenix::Image& image)
{
    using namespace VeltaEngine;
    const Quenix::ClassInfo* classes[] = {
        &Font::StaticClass(),
        &CharacterInfo::StaticClass(),
        &TextGenerationSettings::StaticClass(),
        &TextGenerator::StaticClass(),
        &UIVertex::StaticClass(),
        &UICharInfo::StaticClass(),
        &UILineInfo::StaticClass(),
        &Canvas::StaticClass(),
        &CanvasGroup::StaticClass(),
        &CanvasRenderer::StaticClass(),
        &RectTransform::StaticClass(),
        &RectDriveTracker::StaticClass(),
        &RectTransformUtility::StaticClass(),
        &LayoutOption::StaticClass(),
        &LayoutEntry::StaticClass(),
        &LayoutGroup::StaticClass(),
        &ScrollLayoutGroup::StaticClass(),
        &WrappedTextEntry::StaticClass(),
        &StoredLayout::StaticClass(),
        &AutoLayout::StaticClass(),
        &GUISettings::StaticClass(),
        &GUISkin::StaticClass(),
        &GUIExitException::StaticClass(),
        &GUITargetAttribute::StaticClass(),
    };
    for (const Quenix::ClassInfo* scriptClass : classes)
        image.AddClass(*scriptClass);
    RegisterUIPackageClasses(image);
}
