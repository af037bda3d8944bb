#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <map>
#include <memory>

class Camera;
class RenderTexture;
class ShaderPass;
class ShaderPropertySheet;
struct PassContext;
struct RenderSurfaceBase;

// A grab texture prepared by a forward render loop before its draws: its texture property,
// the colour surface the screen is copied into and the region copied.
struct PreparedGrabPass
{
    enum State : std::uint8_t
    {
        kDefaultName = 1,
        kReused = 2,
    };

    PreparedGrabPass();
    ~PreparedGrabPass();
    PreparedGrabPass(const PreparedGrabPass&) = delete;
    PreparedGrabPass& operator=(const PreparedGrabPass&) = delete;

    ShaderPropertySheet* properties;
    RenderSurfaceBase* surface = nullptr;
    RectInt region;
    int colorFormat = 0;
    std::uint8_t state = 0;
};

// The grab passes a render loop prepared, by texture name; the records die with the map.
class GrabPassPreparationMap
{
public:
    PreparedGrabPass* Find(std::int32_t nameId) const;
    PreparedGrabPass& Insert(std::int32_t nameId);
    std::size_t Size() const { return m_Records.size(); }

private:
    std::map<std::int32_t, std::unique_ptr<PreparedGrabPass>> m_Records;
};

// The process-wide grab textures: one default texture, replaced on every default grab, and one
// per named grab pass, kept until ReleaseGrabTextures. All come from the temporary render
// texture pool. Null when the pool is absent or cannot give one; `reused` tells a named
// texture already grabbed for this camera.
RenderTexture* AcquireGrabTexture(const Camera& camera, std::int32_t nameId, bool defaultName,
                                  bool copyNow, bool* reused);
// Grabs the screen for the pass now and sets its texture on the context's global sheet. Without
// a current camera nothing happens.
void ApplyGrabPassNow(const ShaderPass& pass, PassContext& context);
// Readies a grab pass of a forward render loop; false when no grab texture could be had.
bool PrepareGrabPass(GrabPassPreparationMap& map, const ShaderPass& pass, const Camera& camera,
                     PassContext& context);
// Copies the screen into a prepared grab texture (unless a named one was already filled) and
// sets its texture on the context's global sheet.
void ApplyPreparedGrabPass(GrabPassPreparationMap& map, const ShaderPass& pass,
                           PassContext& context);
// Hands every grab texture back to the pool; the render loop calls it when a camera is done.
void ReleaseGrabTextures();
// Forgets the grab textures without handing them back (start-up).
void ResetGrabTextures();
// The id of "_GrabTexture".
std::int32_t DefaultGrabTextureNameId();
