#pragma once

#include <cstddef>
#include <cstdint>

// The API families of the internal calls. A family registers its calls in its own file under
// Runtime/Scripting/InternalCalls (MathsInternalCalls.cpp for Maths, and so on).
enum class InternalCallFamily : std::uint8_t
{
    Invocation,      // UnhandledExceptionHandler
    Object,          // Object, ScriptableObject
    Behaviour,       // QuenixBehaviour, Behaviour, Coroutine
    Animation,       // Animation, AnimationState, AnimationClip
    Animator,        // Animator, AnimatorClipInfo, AnimatorOverrideController, ...
    Playable,        // the playables of Experimental.Director and PlayableHandle
    Audio,           // AudioClip, AudioSource
    AnimationCurve,  // AnimationCurve
    GUI,             // Event, GUI, GUILayoutUtility, GUISettings, GUIUtility
    GUIStyle,        // GUIStyle, GUIStyleState, RectOffset, GUILayer
    Camera,          // Camera
    Renderer,        // Renderer, MeshFilter, SkinnedMeshRenderer, Projector, Light
    Graphics,        // Graphics, GL, Gizmos, Screen, Display, RenderSettings, ...
    Maths,           // Vector3, Quaternion, Matrix4x4, Mathf
    Material,        // Shader, Material, SortingLayer
    Texture,         // Texture, Texture2D, Texture3D, RenderTexture
    Mesh,            // Mesh
    Sprite,          // Sprite, SpriteRenderer, Sprites.DataUtility
    Canvas,          // Canvas, CanvasGroup, RectTransformUtility
    Font,            // Font, TextGenerator
    CanvasRenderer,  // CanvasRenderer
    Application,     // Application, SystemInfo, Time, Random, PlayerPrefs, AndroidJNI
    Input,           // Input, TouchScreenKeyboard, Handheld, Cursor, LayerMask
    Web,             // the web request, its handlers, WWW
    WebAudioClip,    // DownloadHandlerAudioClip, registered with the web subsystem
    Loading,         // AssetBundle and its requests, AsyncOperation, Resources, SceneManager, ...
    Notification,    // iOS notifications, Game Center
    DebugAndTerrain, // Debug, DebugLogHandler, Terrain, TerrainData
    GameObject,      // GameObject, Component
    Transform,       // Transform, RectTransform
    Physics,         // the 3D and 2D physics queries, bodies and colliders
};

inline constexpr std::size_t kInternalCallFamilyCount =
    static_cast<std::size_t>(InternalCallFamily::Physics) + 1;

// The family's name as written above ("Maths").
const char* InternalCallFamilyName(InternalCallFamily family);
