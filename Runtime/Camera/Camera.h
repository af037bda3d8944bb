#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/Behaviour.h"

#include <cstdint>
#include <string>
#include <vector>

class GfxDevice;
class IntermediateRendererList;
class RenderEventsContext;
class RenderTexture;
class Shader;
struct CameraRenderLoopState;
struct ImageFilter;
struct RenderSurfaceBase;

// How a camera prepares its target before it draws.
enum CameraClearFlags : std::uint32_t
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepth = 3,
    kCameraClearNothing = 4,
};

enum RenderingPath : int
{
    kRenderingPathUseGraphicsSettings = -1,
    kRenderingPathVertexLit = 0,
    kRenderingPathForward = 1,
    kRenderingPathLegacyDeferred = 2,
    kRenderingPathDeferred = 3,
};

// Bits of the depth texture mode.
enum DepthTextureModeBits : std::uint32_t
{
    kDepthTextureDepth = 1,
    kDepthTextureDepthNormals = 2,
    kDepthTextureMotionVectors = 4,
};

// The component through which the engine sees a scene: projection, where on its target it draws,
// how the target is prepared and what it sees. Matrices are cached and rebuilt lazily from the
// transform and the settings unless a script set them explicitly.
class Camera : public Behaviour
{
public:
    static constexpr std::int32_t kPersistentTypeId = 20;
    static constexpr int kLayerCount = 32;
    static constexpr int kMaxColorTargets = 8;
    static constexpr int kRenderEventCount = 23;
    static TypeRecord s_TypeRecord;

    Camera(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void AddToManager() override { RegisterWithManager(); }
    void RemoveFromManager() override { UnregisterFromManager(); }

    void RegisterWithManager();
    void UnregisterFromManager();
    bool IsRegisteredWithManager() const { return m_Registered; }

    // --- Settings ---------------------------------------------------------------------------
    float GetNear() const { return m_NearClip; }
    float GetFar() const { return m_FarClip; }
    void SetNearClipPlane(float value);
    void SetFarClipPlane(float value);
    // The stereo device's field of view while it controls this camera (the camera's own is
    // kept to come back); else the camera's.
    float GetFieldOfView() const;
    // Refused with a warning while the stereo device controls the field of view.
    void SetFieldOfView(float degrees);
    // The device drives the field of view: it provides one, the camera is stereo and of type 8,
    // or of the ordinary type 1.
    bool VRControlsFieldOfView() const;
    // The camera's own field of view again after the device drove it.
    void RestoreFieldOfView();
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    // Aspect from the pixel viewport (1 when its height is 0); implicit again.
    void ResetAspect();
    bool IsAspectImplicit() const { return m_ImplicitAspect; }

    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewportRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    const ColorRGBA& GetBackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(const ColorRGBA& colour) { m_BackgroundColor = colour; }
    std::uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(std::uint32_t flags) { m_ClearFlags = flags; }
    std::uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(std::uint32_t mask) { m_CullingMask = mask; }
    std::uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(std::uint32_t mask) { m_EventMask = mask; }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    std::uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(std::uint32_t mode);
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    int GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int display) { m_TargetDisplay = display; }
    int GetTargetEye() const { return m_TargetEye; }
    void SetTargetEye(int mask) { m_TargetEye = mask; }
    bool GetAllowHDR() const { return m_HDR; }
    void SetAllowHDR(bool hdr) { m_HDR = hdr; }
    bool GetAllowMSAA() const { return m_AllowMSAA; }
    void SetAllowMSAA(bool allow) { m_AllowMSAA = allow; }
    bool GetForceIntoRT() const { return m_ForceIntoRT; }
    void SetForceIntoRT(bool force) { m_ForceIntoRT = force; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool use) { m_OcclusionCulling = use; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode);
    bool UsesGraphicsSettingsSort() const { return m_UseGraphicsSettingsSort; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    void SetTransparencySortAxis(const Vector3f& axis) { m_TransparencySortAxis = axis; }
    int GetCameraType() const { return m_CameraType; }
    void SetCameraType(int type) { m_CameraType = type; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[kLayerCount]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    Shader* GetReplacementShader() const;
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }
    void SetReplacementShader(Shader* shader, const std::string& tag);
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // Velocity from the last recorded position; the position becomes the current one.
    void UpdateVelocity(float deltaTime);

    // --- Targets ----------------------------------------------------------------------------
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetBuffers(RenderSurfaceBase* const* colour, int count, RenderSurfaceBase* depth,
                          RenderTexture* const* owners);
    bool HasExplicitTargetBuffers() const { return m_ExplicitTargetBuffers; }
    RenderSurfaceBase* GetTargetColorBuffer(int index) const { return m_TargetColorBuffers[index]; }
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceBase* GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    // What the camera renders into during a render: its target texture unless a camera stack
    // redirected it.
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    // Whether the camera draws to the screen (no target texture and no owning texture).
    bool RendersOnScreen() const;
    // Release checks run by the render-texture code before it frees surfaces.
    static void OnRenderSurfaceRelease(const RenderSurfaceBase* surface);
    static void OnRenderTextureRelease(const RenderTexture& texture);

    void CopyFrom(const Camera& other);

    // --- Matrices ---------------------------------------------------------------------------
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCullingMatrix() const;
    Matrix4x4f GetSkyboxProjectionMatrix(float nearDistance) const;
    const Matrix4x4f& GetNonJitteredProjectionMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    void SetNonJitteredProjectionMatrix(const Matrix4x4f& matrix);
    void SetCullingMatrix(const Matrix4x4f& matrix);
    void ResetCullingMatrix();
    bool IsProjectionImplicit() const { return m_ImplicitProjection; }
    bool IsViewImplicit() const { return m_ImplicitView; }
    const Matrix4x4f& GetPreviousViewProjectionMatrix() const { return m_PreviousViewProjection; }
    void SetPreviousViewProjectionMatrix(const Matrix4x4f& m) { m_PreviousViewProjection = m; }
    // The view and projection matrices of eye 0 (left) or 1 (right): fetched from the stereo
    // device first while they are implicit and the camera is stereo, else the stored ones
    // (identities until set). Other eyes are refused by the callers.
    const Matrix4x4f& GetStereoViewMatrix(int eye) const;
    const Matrix4x4f& GetStereoProjectionMatrix(int eye) const;
    void SetStereoViewMatrix(int eye, const Matrix4x4f& matrix);
    void SetStereoProjectionMatrix(int eye, const Matrix4x4f& matrix);
    void ResetStereoViewMatrices() { m_ImplicitStereoView = true; }
    void ResetStereoProjectionMatrices() { m_ImplicitStereoProjection = true; }
    // The eye's projection times its view, kept per eye.
    const Matrix4x4f& ComputeStereoWorldToClip(int eye);
    // The device's eye separation while the stereo view is implicit and the device has one.
    float GetStereoSeparation() const;
    void SetStereoSeparation(float separation) { m_StereoSeparation = separation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    void SetStereoConvergence(float convergence) { m_StereoConvergence = convergence; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    void SetStereoMirrorMode(bool mirror) { m_StereoMirrorMode = mirror; }
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    // Set by every transform change of the camera's game object.
    void MarkViewDirty();

    // --- Viewport and conversions -----------------------------------------------------------
    // The target's rectangle in pixels (the target texture, the first colour surface, or the
    // screen / display).
    Rectf GetRenderTargetRect() const;
    // The camera's pixel rectangle on its target, clamped to it. Without useTarget the screen
    // stands for the target.
    Rectf ComputePixelViewport(bool useTarget = true) const;
    RectInt GetRoundedPixelRect() const;
    // The device's default render texture format for this camera's HDR setting.
    int DefaultRenderTextureFormat() const;
    void SetSinglePassStereo(bool active) { m_SinglePassStereo = active; }
    bool IsSinglePassStereoActive() const { return m_SinglePassStereo; }
    // Stereo while an active stereo device is told to render an eye of this camera, or the
    // screen is stereoscopic; a camera with a target texture is mono unless it is of type 8 or
    // inside a stereo render.
    bool IsStereoEnabled() const;
    // One cull for both eyes: stereo with both matrix sets implicit and both eyes targeted, or
    // mirror mode.
    bool UsesCombinedStereoCulling() const;
    bool IsInStereoRender() const { return m_InStereoRender; }
    void SetInStereoRender(bool inside) { m_InStereoRender = inside; }

    Vector3f GetPosition() const;
    // -Z of the camera-to-world matrix, normalized (zero when degenerate).
    Vector3f GetForward() const;
    // Screen x and y in pixels, z the world distance in front of the camera. visible is false
    // when the point projects to w ~ 0.
    Vector3f WorldToScreenPoint(const Vector3f& world, bool* visible = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& world) const;
    Vector3f ScreenToViewportPoint(const Vector3f& screen) const;
    Vector3f ViewportToScreenPoint(const Vector3f& viewport) const;
    // (0, 0, 0) with success false when the point cannot be unprojected.
    Vector3f ScreenToWorldPoint(const Vector3f& screen, bool* success = nullptr) const;
    Vector3f ViewportToWorldPoint(const Vector3f& viewport) const;
    Ray ScreenPointToRay(const Vector2f& screen) const;
    Ray ViewportPointToRay(const Vector2f& viewport) const;
    Vector3f ViewportToCameraPoint(const Vector3f& viewport) const;
    float GetFarPlaneWorldWidth() const;
    // The six planes of the culling matrix with near and far rebuilt from the transform (unless
    // the view is explicit and force is off); farBase is dot(forward, position).
    void CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float& farBase,
                                bool force, float farDistance) const;

    // Viewport non-empty and on the target, far beyond near, a usable size or field of view.
    bool IsValidToRender() const;
    // The path this camera renders with: its own or the graphics settings' value; deferred
    // becomes forward where it cannot run.
    int CalculateRenderingPath() const;

    // --- Render bookkeeping -----------------------------------------------------------------
    bool IsRendering() const { return m_IsRendering; }
    void SetIsRendering(bool rendering) { m_IsRendering = rendering; }
    bool IsCulling() const { return m_IsCulling; }
    void SetIsCulling(bool culling) { m_IsCulling = culling; }
    bool IsStandaloneRendering() const { return m_IsStandaloneRendering; }
    void SetIsStandaloneRendering(bool value) { m_IsStandaloneRendering = value; }
    bool GetRendersToFloatTarget() const { return m_RendersToFloatTarget; }
    void SetRendersToFloatTarget(bool value) { m_RendersToFloatTarget = value; }
    bool GetClearStencilAfterLighting() const { return m_ClearStencilAfterLighting; }
    CameraRenderLoopState& GetRenderLoopState() { return *m_RenderLoopState; }
    // The camera's post-processing steps: a filter replaces any of the same behaviour and
    // joins the opaque or the final list in its behaviour's component order.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const Object* behaviour);
    bool HasImageFilters() const;
    IntermediateRendererList& GetIntermediateRenderers() { return *m_IntermediateRenderers; }
    // The command buffers attached to the camera's numbered render events.
    RenderEventsContext& GetRenderEvents() { return *m_RenderEvents; }

    using RenderEventCallback = void (*)(Camera& camera, void* user);
    void AddRenderEventCallback(RenderEventCallback callback, void* user, int event);
    void RemoveRenderEventCallback(RenderEventCallback callback, void* user, int event);
    void InvokeRenderEventCallbacks(int event);

    // Every live camera, in creation order except for removals (swap with the last).
    static const std::vector<Camera*>& AllCameras();
    // Class start-up: the former name of the orthographic field.
    static void InitializeCameraClass();

protected:
    ~Camera() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void MarkProjectionDirty();
    void LeaveCameraList();
    void UpdateTargetBuffers(RenderTexture* texture, RenderSurfaceBase* const* colour, int count,
                             RenderSurfaceBase* depth, RenderTexture* const* owners);
    void ReRegister();
    Matrix4x4f BuildProjection(float fieldOfView) const;
    void RecordPosition();

    // Serialized.
    std::uint32_t m_ClearFlags;
    ColorRGBA m_BackgroundColor;
    Rectf m_NormalizedViewportRect;
    float m_NearClip;
    float m_FarClip;
    mutable float m_FieldOfView;
    bool m_Orthographic;
    float m_OrthographicSize;
    float m_Depth;
    std::uint32_t m_CullingMask = 0xFFFFFFFFu;
    int m_RenderingPath;
    std::int32_t m_TargetTextureId = 0;
    int m_TargetDisplay;
    int m_TargetEye;
    bool m_HDR;
    bool m_AllowMSAA;
    bool m_ForceIntoRT;
    bool m_OcclusionCulling = true;
    mutable float m_SavedFieldOfView = -1.0f;
    float m_StereoConvergence = 10.0f;
    float m_StereoSeparation = 0.022f;
    bool m_StereoMirrorMode = false;

    // Not serialized.
    std::uint32_t m_EventMask = 0xFFFFFFFFu;
    float m_Aspect;
    bool m_ImplicitAspect = true;
    std::uint32_t m_DepthTextureMode = 0;
    int m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis{0, 0, 1};
    bool m_UseGraphicsSettingsSort = true;
    int m_CameraType = 1;
    float m_LayerCullDistances[kLayerCount] = {};
    bool m_LayerCullSpherical = false;
    std::int32_t m_ReplacementShaderId = 0;
    std::string m_ReplacementTag;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;

    // The matrix cache; mutable because readers rebuild it.
    mutable Matrix4x4f m_WorldToCamera;
    mutable Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldToClip;
    mutable Matrix4x4f m_SkyboxProjection;
    mutable Matrix4x4f m_StereoView[2];
    mutable Matrix4x4f m_StereoProjection[2];
    Matrix4x4f m_StereoWorldToClip[2];
    bool m_ImplicitStereoView = true;
    bool m_ImplicitStereoProjection = true;
    bool m_InStereoRender = false;
    Matrix4x4f m_CullingMatrix;
    Matrix4x4f m_NonJitteredProjection;
    Matrix4x4f m_PreviousViewProjection;
    mutable bool m_DirtyView = true;
    mutable bool m_DirtyProjection = true;
    mutable bool m_DirtyWorldToClip = true;
    mutable bool m_DirtySkybox = true;
    bool m_ImplicitView = true;
    bool m_ImplicitProjection = true;
    bool m_ImplicitSkybox = true;
    bool m_ImplicitCulling = true;
    bool m_HasNonJitteredProjection = false;

    RenderSurfaceBase* m_TargetColorBuffers[kMaxColorTargets] = {};
    RenderTexture* m_TargetBufferOwners[kMaxColorTargets] = {};
    int m_TargetColorBufferCount = 1;
    RenderSurfaceBase* m_TargetDepthBuffer = nullptr;
    RenderTexture* m_CurrentTargetTexture = nullptr;

    bool m_Registered = false;
    // In the list of every camera (until it is released for destruction).
    bool m_Listed = false;
    bool m_IsRendering = false;
    bool m_IsStandaloneRendering = false;
    bool m_IsCulling = false;
    bool m_ExplicitTargetBuffers = false;
    bool m_RendersToFloatTarget = false;
    bool m_ClearStencilAfterLighting = false;
    bool m_SinglePassStereo = false;

    struct RenderEventCallbackEntry
    {
        RenderEventCallback callback;
        void* user;
        int event;
    };
    std::vector<RenderEventCallbackEntry> m_RenderEventCallbacks;
    CameraRenderLoopState* m_RenderLoopState = nullptr;
    IntermediateRendererList* m_IntermediateRenderers = nullptr;
    RenderEventsContext* m_RenderEvents = nullptr;
};

void RegisterCameraClass();

// Each value floor(value + 0.5); width and height from the rounded far edges.
RectInt RectToPixelRectRounded(const Rectf& rect);
// The rectangle cut to the bounds; a negative size after cutting becomes 0.
Rectf RectClampToRect(const Rectf& rect, const Rectf& bounds);
// Six unit-normal planes of a world-to-clip matrix: left, right, bottom, top, near, far.
void ExtractFrustumPlanes(const Matrix4x4f& worldToClip, Plane planes[6]);
