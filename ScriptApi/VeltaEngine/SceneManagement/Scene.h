#pragma once

#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/QuenixFwd.h"
#include "Platform/Quenix/Ref.h"

#include <cstdint>

namespace VeltaEngine::SceneManagement
{
// An open scene, by the engine's handle of it (0: no scene). Equal when the handles are.
struct Scene
{
    QUENIX_STRUCT(Scene);

public:
    std::int32_t sceneHandle = 0;

    std::int32_t get_sceneHandle() const { return sceneHandle; }
    std::int32_t GetHashCode() const { return sceneHandle; }
    // False for null and for anything but a boxed Scene.
    bool Equals(const Quenix::Ref<Quenix::Object>& other) const;
    bool operator==(const Scene& other) const { return sceneHandle == other.sceneHandle; }
};

// How a loaded scene joins the open ones: Single replaces them, Alongside adds to them.
enum class LoadSceneMode : std::int32_t
{
    Single = 0,
    Alongside = 1,
};
QUENIX_ENUM(LoadSceneMode);
} // namespace VeltaEngine::SceneManagement
