// A match-like scene driven by a script: the batter's animator runs on a parameter set by name,
// its legacy animation plays a clip by state name, its sound plays into the kit's WAV writer and
// a touch on it reaches it as a pointer click through the camera's ray into the physics world;
// beside the field a car of the vehicles module, reached through its slot, rolls on the ground.
#include "Platform/Quenix/Cast.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/iOS/OsVersion.h"
#include "Platform/iOS/PlatformTouch.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Physics3D/PhysicsClassRegistration.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Physics3D/VehiclesModule.h"
#include "Runtime/Physics3D/WheelCollider.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/TouchInput.h"
#include "Runtime/Player/TouchMouseEmulation.h"
#include "ScriptApi/VeltaEngine/Animation.h"
#include "ScriptApi/VeltaEngine/Animator.h"
#include "ScriptApi/VeltaEngine/AudioSource.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/SendMouseEvents.h"
#include "tests/Runtime/Audio/AudioMixToWavFixture.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

using namespace Quenix::Literals;

namespace Game
{
// The batter: starts its sound, runs at speed 1.5 and swings while the game goes on, and says
// when it is tapped.
class MatchBatter : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(MatchBatter, VeltaEngine::QuenixBehaviour);

public:
    template <class T>
    Quenix::Ref<T> Find(const char* type)
    {
        return Quenix::Cast<T>(Quenix::Ref<Quenix::Object>(GetComponent(Quenix::String::FromUtf8(type)).Get()));
    }
    void Start() { Find<VeltaEngine::AudioSource>("AudioSource")->Play(); }
    void Update()
    {
        Find<VeltaEngine::Animator>("Animator")->SetFloat("Speed"_qs, 1.5f);
        Quenix::Ref<VeltaEngine::Animation> animation = Find<VeltaEngine::Animation>("Animation");
        if (!animation->IsPlaying("swing"_qs))
            animation->Play("swing"_qs);
    }
    void OnMouseUpAsButton() { VeltaEngine::Debug::Log("tapped "_qs + get_gameObject()->get_name()); }
};

const Quenix::ClassInfo& MatchBatter::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&MatchBatter::Start>("Start"),
        DescribeMethod<&MatchBatter::Update>("Update"),
        DescribeMethod<&MatchBatter::OnMouseUpAsButton>("OnMouseUpAsButton"),
    };
    static const ClassInfo info = DescribeClass<MatchBatter>("", "MatchBatter", methods);
    return info;
}
} // namespace Game

void RegisterMatchSceneTestScripts(Quenix::Image& image)
{
    image.AddClass(Game::MatchBatter::StaticClass());
}

namespace
{
class MatchSceneTest : public BehaviourTest
{
protected:
    void RegisterMoreClasses() override
    {
        RegisterPhysicsClasses();
        RegisterCameraClass();
        RegisterInputManagerClass();
        RegisterAudioClasses();
    }
    void SetUp() override
    {
        BehaviourTest::SetUp();
        m_PreviousScreen = GetScreenManagerPointer();
        SetScreenManager(&m_Screen);
        SetRenderManager(&m_Render);
        InitializeAnimationModule();
        m_Physics = Produce<PhysicsManager>(kPhysicsManagerSlot);
        InitializeVehiclesModule();
        m_Input = Produce<InputManager>(kInputManagerSlot);
        m_Audio = Produce<AudioManager>(kAudioManagerSlot);
        m_Audio->ResetToDefaults();
        InitializeAudioModuleInterface();
        m_Folder = std::filesystem::temp_directory_path() / ("velta-match-scene-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        ComputeOsVersionFlags("9.3");
        GetIPhoneScreenState() = IPhoneScreenState();
        SetScreenSizeAndOrientation(1000, 500, 1);
        SetTouchMainView(&m_View);
        ResetInput();
        ResetTouchMouseEmulation();
    }
    void TearDown() override
    {
        ResetInput();
        SetTouchMainView(nullptr);
        GetIPhoneScreenState() = IPhoneScreenState();
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        GetDirectorManager().ProcessGraphOperations();
        for (Object* object : m_Assets)
            DeleteObjectAndFree(object);
        m_Audio->ShutdownKitSystem();
        CleanupAudioModuleInterface();
        for (int slot : {kAudioManagerSlot, kInputManagerSlot, kPhysicsManagerSlot})
            SetManagerInSlot(slot, nullptr);
        DeleteObjectAndFree(m_Audio);
        DeleteObjectAndFree(m_Input);
        DeleteObjectAndFree(m_Physics);
        CleanupVehiclesModule();
        CleanupAnimationModule();
        SetRenderManager(nullptr);
        SetScreenManager(m_PreviousScreen);
        RenderManager::SetCurrentCamera(nullptr, nullptr);
        BehaviourTest::TearDown();
        GetMessageHandlerRegistry().Clear();
        std::filesystem::remove_all(m_Folder);
    }

    template <class T>
    T* Produce(int slot)
    {
        auto* manager = static_cast<T*>(ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(slot, manager);
        manager->ActivateAfterLoad(0);
        return manager;
    }
    template <class T>
    T& Asset(const char* name)
    {
        auto* asset = static_cast<T*>(ProduceObject(T::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        asset->SetName(name);
        m_Assets.push_back(asset);
        return *asset;
    }

    // A controller whose one state "Run" plays a clip moving the root, with the float "Speed".
    AnimatorController& RunController()
    {
        auto& clip = Asset<AnimationClip>("run");
        Vector3Curve record;
        const KeyframeVec3 keys[] = {{0, Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 1)},
                                     {1, Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)}};
        record.curve.AssignKeys(keys, keys + 2);
        record.path = "bat";
        clip.GetPositionCurves().push_back(record);
        CompileGenericClip(clip, true);
        auto& controller = Asset<AnimatorController>("batter");
        AnimatorControllerDescription description;
        AnimatorParameterDescription speed;
        speed.name = "Speed";
        description.parameters = {speed};
        AnimatorLayerDescription layer;
        AnimatorStateDescription run;
        run.name = "Run";
        run.clip = 0;
        layer.states = {run};
        description.layers = {layer};
        description.clips = {clip.GetInstanceID()};
        BuildAnimatorController(controller, description);
        return controller;
    }
    AudioClip& ToneClip()
    {
        const std::vector<std::uint8_t> wav = ToneWav(440, 1.0);
        const std::string path = (m_Folder / "crack.wav").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        auto& clip = Asset<AudioClip>("crack");
        clip.m_Resource.m_Source = path.c_str();
        clip.m_Resource.m_Size = wav.size();
        return clip;
    }

    // The batter at (0, 0, 5) before the camera, with its box, animator, swing and sound.
    GameObject& MakeBatter()
    {
        GameObject* listener = CreateGameObjectWithHideFlags("Camera", false, 0, "Transform", "Camera", "AudioListener",
                                                             nullptr);
        listener->Activate();
        m_Objects.push_back(listener);
        GameObject* batter = CreateGameObjectWithHideFlags("Batter", false, 0, "Transform", "BoxCollider", "Animator",
                                                           "Animation", "AudioSource", nullptr);
        static_cast<Transform*>(batter->QueryTransform())->SetWorldPosition(Vector3f(0, 0, 5));
        m_Objects.push_back(batter);
        GameObject* bat = CreateGameObjectWithHideFlags("bat", false, 0, "Transform", nullptr, nullptr);
        static_cast<Transform*>(bat->QueryTransform())
            ->SetParent(static_cast<Transform*>(batter->QueryTransform()), Transform::kLocalValuesStay);
        batter->QueryComponent<::Animator>()->SetRuntimeAnimatorController(&RunController());
        auto& swing = Asset<AnimationClip>("swing");
        swing.SetLegacy(true);
        batter->QueryComponent<::Animation>()->GetClips().push_back(PPtr<AnimationClip>(&swing));
        AudioSource& source = *batter->QueryComponent<AudioSource>();
        source.ResetToDefaults();
        source.m_AudioClip = PPtr<AudioClip>(&ToneClip());
        bat->Activate();
        batter->Activate();
        AddBehaviour(*batter, "MatchBatter");
        return *batter;
    }

    // The ground, and a 1,500 kg car on four wheels at x = 30, out of the camera's way.
    GameObject& MakeCar()
    {
        GameObject* ground = CreateGameObjectWithHideFlags("Ground", false, 0, "Transform", "BoxCollider", nullptr);
        static_cast<Transform*>(ground->QueryTransform())->SetWorldPosition(Vector3f(30, -0.5f, 0));
        ground->QueryComponent<BoxCollider>()->SetSize(Vector3f(40, 1, 200));
        ground->Activate();
        m_Objects.push_back(ground);
        GameObject* car = CreateGameObjectWithHideFlags("Car", false, 0, "Transform", "Rigidbody", "BoxCollider", nullptr);
        Transform& body = *static_cast<Transform*>(car->QueryTransform());
        body.SetWorldPosition(Vector3f(30, 0.8f, 0));
        car->QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 0.5f, 4));
        car->QueryComponent<::Rigidbody>()->SetMass(1500);
        m_Objects.push_back(car);
        for (const Vector3f& corner : {Vector3f(-0.8f, -0.2f, 1.5f), Vector3f(0.8f, -0.2f, 1.5f),
                                       Vector3f(-0.8f, -0.2f, -1.5f), Vector3f(0.8f, -0.2f, -1.5f)})
        {
            GameObject* wheel = CreateGameObjectWithHideFlags("Wheel", false, 0, "Transform", "WheelCollider", nullptr);
            Transform& at = *static_cast<Transform*>(wheel->QueryTransform());
            at.SetParent(&body, Transform::kWorldPositionStays);
            at.SetWorldPosition(body.WorldPosition() + corner);
            WheelCollider& collider = *wheel->QueryComponent<WheelCollider>();
            collider.ResetToDefaults();
            collider.SetRadius(0.4f);
            m_Wheels.push_back(&collider);
        }
        car->Activate();
        for (WheelCollider* wheel : m_Wheels)
            wheel->GetGameObject()->Activate();
        return *car;
    }
    void PhysicsSteps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Physics->FixedUpdate();
    }

    // A touch at the centre of the view, beginning or ending, published to the input manager's
    // mouse as the player does it each frame.
    void Touch(std::int32_t phase)
    {
        PlatformTouch touch;
        touch.identity = 1;
        touch.view = &m_View;
        touch.phase = phase;
        touch.x = touch.previousX = 250;
        touch.y = touch.previousY = 125;
        touch.timestamp = 1.0;
        touch.tapCount = 1;
        ProcessTouchEvent(&touch, 1, &touch, 1);
    }
    void Frame()
    {
        m_Input->ClearFrameInput();
        PublishTouches();
        EmulateMouseWithTouches(0);
        VeltaEngine::SendMouseEvents::DoSendMouseEvents(1);
        RunFrame();
        m_Audio->Update();
    }

    FixedScreen m_Screen;
    ScreenManager* m_PreviousScreen = nullptr;
    ListOnlyRenderManager m_Render;
    PhysicsManager* m_Physics = nullptr;
    InputManager* m_Input = nullptr;
    AudioManager* m_Audio = nullptr;
    TouchView m_View{0.0f, 0.0f, 500.0f, 250.0f};
    std::filesystem::path m_Folder;
    std::vector<GameObject*> m_Objects;
    std::vector<Object*> m_Assets;
    std::vector<WheelCollider*> m_Wheels;
};

TEST_F(MatchSceneTest, TheScriptDrivesTheBatterAndATapOnItIsLogged)
{
    const std::string mixPath = (m_Folder / "match.wav").string();
    ASSERT_TRUE(m_Audio->StartKitSystem(Velta::SoundKit::kOutputWavWriterNRT, mixPath.c_str()));
    GameObject& batter = MakeBatter();
    for (int frame = 0; frame < 24; ++frame)
        Frame();
    Touch(PlatformTouch::kBegan);
    Frame();
    Touch(PlatformTouch::kEnded);
    Frame();
    for (int frame = 0; frame < 24; ++frame)
        Frame();

    float speed = 0.0f;
    batter.QueryComponent<::Animator>()->GetFloat(AnimatorNameHash("Speed"), speed);
    EXPECT_EQ(speed, 1.5f) << "the animator's parameter, set by name";
    ::AnimationState* swing = batter.QueryComponent<::Animation>()->GetState("swing");
    ASSERT_NE(swing, nullptr);
    EXPECT_TRUE(swing->IsEnabled()) << "the clip, played by its state's name";
    EXPECT_EQ(EntriesContaining("tapped Batter").size(), 1u) << "one tap, one click";

    m_Audio->ShutdownKitSystem();
    const StereoMix mix = ReadMix(mixPath);
    ASSERT_GT(mix.left.size(), 9600u);
    EXPECT_GT(Rms(mix.left, 4800, 9600), 0.05) << "the batter's sound is in the mix";

    GameObject& car = MakeCar();
    ASSERT_NE(GetIVehiclesInterface(), nullptr);
    ASSERT_NE(car.QueryComponent<::Rigidbody>()->GetVehicle(), nullptr) << "the car is a vehicle of the slot's module";
    PhysicsSteps(100);
    const float rest = static_cast<Transform*>(car.QueryTransform())->WorldPosition().z;
    for (WheelCollider* wheel : m_Wheels)
        wheel->SetMotorTorque(300);
    PhysicsSteps(100);
    EXPECT_GT(static_cast<Transform*>(car.QueryTransform())->WorldPosition().z - rest, 1.0f) << "it rolls";
}
} // namespace
