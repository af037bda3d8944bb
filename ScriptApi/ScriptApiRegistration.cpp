#include "ScriptApi/ScriptApiRegistration.h"

#include "ScriptApi/BehaviourScriptClasses.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/AI/NavMesh.h"
#include "ScriptApi/VeltaEngine/AndroidObjectHandle.h"
#include "ScriptApi/VeltaEngine/AnimationScriptClasses.h"
#include "ScriptApi/VeltaEngine/Application.h"
#include "ScriptApi/VeltaEngine/AttributeHelperEngine.h"
#include "ScriptApi/VeltaEngine/AudioScriptClasses.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Color32.h"
#include "ScriptApi/VeltaEngine/Component.h"
#include "ScriptApi/VeltaEngine/ComponentAttributes.h"
#include "ScriptApi/VeltaEngine/AssetBundle.h"
#include "ScriptApi/VeltaEngine/AssetBundleCreateRequest.h"
#include "ScriptApi/VeltaEngine/AssetBundleRequest.h"
#include "ScriptApi/VeltaEngine/AsyncOperation.h"
#include "ScriptApi/VeltaEngine/Cursor.h"
#include "ScriptApi/VeltaEngine/Display.h"
#include "ScriptApi/VeltaEngine/MarkerAttributes.h"
#include "ScriptApi/VeltaEngine/ScriptLogger.h"
#include "ScriptApi/VeltaEngine/ScriptedYieldInstruction.h"
#include "ScriptApi/VeltaEngine/SceneManagement/SceneManager.h"
#include "ScriptApi/VeltaEngine/PhysicsScriptClasses.h"
#include "ScriptApi/VeltaEngine/PlayerPrefs.h"
#include "ScriptApi/VeltaEngine/PlayerPrefsWriteException.h"
#include "ScriptApi/VeltaEngine/Resources.h"
#include "ScriptApi/VeltaEngine/SystemInfo.h"
#include "ScriptApi/VeltaEngine/Terrain.h"
#include "ScriptApi/VeltaEngine/TextAsset.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/InputScriptClasses.h"
#include "ScriptApi/VeltaEngine/Matrix4x4.h"
#include "ScriptApi/VeltaEngine/Networking/WebScriptClasses.h"
#include "ScriptApi/VeltaEngine/Object.h"
#include "ScriptApi/VeltaEngine/Projector.h"
#include "ScriptApi/VeltaEngine/QualitySettings.h"
#include "ScriptApi/VeltaEngine/Quaternion.h"
#include "ScriptApi/VeltaEngine/Rect.h"
#include "ScriptApi/VeltaEngine/RenderingScriptClasses.h"
#include "ScriptApi/VeltaEngine/UIScriptClasses.h"
#include "ScriptApi/VeltaEngine/Event.h"
#include "ScriptApi/VeltaEngine/GUI.h"
#include "ScriptApi/VeltaEngine/GUILayoutUtility.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/RectOffset.h"
#include "ScriptApi/VeltaEngine/ScriptableObject.h"
#include "ScriptApi/VeltaEngine/StackTraceUtility.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "ScriptApi/VeltaEngine/UnhandledExceptionHandler.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "ScriptApi/VeltaEngine/Vector4.h"
#include "ScriptApi/VeltaEngine/VeltaException.h"
#include "ScriptApi/VeltaEngine/FieldAttributeBase.h"
#include "ScriptApi/VeltaEngine/FieldAttributes.h"
#include "ScriptApi/VeltaEngineInternal/FloatLimits.h"
#include "ScriptApi/VeltaEngineInternal/InferenceRuleAttribute.h"
#include "ScriptApi/VeltaEngineInternal/ObjectStack.h"

void RegisterScriptApiClasses()
{
    Quenix::Image& image = Quenix::RegisterImage("VeltaEngine.dll");
    const Quenix::ClassInfo* classes[] = {
        &VeltaEngine::Object::StaticClass(),
        &VeltaEngine::ScriptableObject::StaticClass(),
        &VeltaEngine::VeltaException::StaticClass(),
        &VeltaEngine::StackTraceUtility::StaticClass(),
        &VeltaEngine::UnhandledExceptionHandler::StaticClass(),
        &VeltaEngine::Vector2::StaticClass(),
        &VeltaEngine::Vector3::StaticClass(),
        &VeltaEngine::Vector4::StaticClass(),
        &VeltaEngine::Quaternion::StaticClass(),
        &VeltaEngine::Matrix4x4::StaticClass(),
        &VeltaEngine::Color::StaticClass(),
        &VeltaEngine::Color32::StaticClass(),
        &VeltaEngine::Rect::StaticClass(),
        &VeltaEngine::Component::StaticClass(),
        &VeltaEngine::GameObject::StaticClass(),
        &VeltaEngine::Transform::StaticClass(),
        &VeltaEngine::Projector::StaticClass(),
        &VeltaEngine::QualitySettings::StaticClass(),
        &VeltaEngine::AttributeHelperEngine::StaticClass(),
        &VeltaEngine::RequiredComponentsAttribute::StaticClass(),
        &VeltaEngine::SinglePerGameObjectAttribute::StaticClass(),
        &VeltaEngine::RunsInEditorAttribute::StaticClass(),
        &VeltaEngine::DefaultExecutionOrder::StaticClass(),
        &VeltaEngine::Display::StaticClass(),
        &VeltaEngine::TextAsset::StaticClass(),
        &VeltaEngine::Resources::StaticClass(),
        &VeltaEngine::PlayerPrefs::StaticClass(),
        &VeltaEngine::PlayerPrefsWriteException::StaticClass(),
        &VeltaEngine::AsyncOperation::StaticClass(),
        &VeltaEngine::SystemInfo::StaticClass(),
        &VeltaEngine::TerrainData::StaticClass(),
        &VeltaEngine::Terrain::StaticClass(),
        &VeltaEngine::AssetBundle::StaticClass(),
        &VeltaEngine::AssetBundleCreateRequest::StaticClass(),
        &VeltaEngine::AssetBundleRequest::StaticClass(),
        &VeltaEngine::SceneManagement::Scene::StaticClass(),
        &VeltaEngine::SceneManagement::SceneManager::StaticClass(),
        &VeltaEngine::FieldAttributeBase::StaticClass(),
        &VeltaEngine::VerticalGapAttribute::StaticClass(),
        &VeltaEngine::MultiLineFieldAttribute::StaticClass(),
        &VeltaEngine::HintAttribute::StaticClass(),
        &VeltaEngineInternal::FloatLimits::StaticClass(),
        &VeltaEngineInternal::InferenceRuleAttribute::StaticClass(),
        &VeltaEngineInternal::ObjectStack::StaticClass(),
        &VeltaEngine::RectOffset::StaticClass(),
        &VeltaEngine::GUIStyleState::StaticClass(),
        &VeltaEngine::GUIStyle::StaticClass(),
        &VeltaEngine::GUI::StaticClass(),
        &VeltaEngine::Event::StaticClass(),
        &VeltaEngine::GUILayoutUtility::StaticClass(),
        &VeltaEngine::Application::StaticClass(),
        &VeltaEngine::AssemblyIsEditorAssembly::StaticClass(),
        &VeltaEngine::ScriptLogger::StaticClass(),
        &VeltaEngine::Cursor::StaticClass(),
        &VeltaEngine::AI::NavMesh::StaticClass(),
        &VeltaEngine::ScriptedYieldInstruction::StaticClass(),
        &VeltaEngine::AndroidJNI::StaticClass(),
        &VeltaEngine::AndroidRefUtility::StaticClass(),
        &VeltaEngine::AndroidJNIHelper::StaticClass(),
        &VeltaEngine::AndroidObjectHandle::StaticClass(),
        &VeltaEngine::ComponentMenuAttribute::StaticClass(),
        &VeltaEngine::SectionHeaderAttribute::StaticClass(),
        &VeltaEngine::HideInInspector::StaticClass(),
        &VeltaEngine::StructAlignmentAttribute::StaticClass(),
        &VeltaEngine::ImageEffectOpaque::StaticClass(),
        &VeltaEngine::ImageEffectTransformsToLDR::StaticClass(),
        &VeltaEngine::ImageEffectInSceneView::StaticClass(),
        &VeltaEngine::DocDefaultValueAttribute::StaticClass(),
        &VeltaEngine::DocExcludeAttribute::StaticClass(),
    };
    for (const Quenix::ClassInfo* scriptClass : classes)
        image.AddClass(*scriptClass);
    RegisterBehaviourScriptClasses(image);
    RegisterWebScriptClasses(image);
    RegisterInputScriptClasses(image);
    RegisterAnimationScriptClasses(image);
    RegisterAudioScriptClasses(image);
    RegisterPhysicsScriptClasses(image);
    RegisterRenderingScriptClasses(image);
    RegisterUIScriptClasses(image);
}
