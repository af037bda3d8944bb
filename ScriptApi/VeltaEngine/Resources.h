#pragma once

#include "ScriptApi/VeltaEngine/ComponentQueries.h"
#include "ScriptApi/VeltaEngine/Object.h"

namespace VeltaEngine
{
class AsyncOperation;

// The assets built into the player's resources, loaded by path ("Tables/Teams"; case and the
// kind of slash do not matter), the engine's built-in resources and every loaded object.
class Resources : public Quenix::Object
{
    QUENIX_CLASS(Resources, Quenix::Object);

public:
    // The first object under the path of the type, or a game object's component of the type.
    static Quenix::Ref<VeltaEngine::Object> Load(const Quenix::String& path, Quenix::Object* type);
    static Quenix::Ref<VeltaEngine::Object> Load(const Quenix::String& path);
    template <class T>
    static Quenix::Ref<T> Load(const Quenix::String& path)
    {
        return CastComponent<T>(Load(path, TypeObjectOf<T>()));
    }
    // Every object of the type under the folder (an empty path is every resource).
    static Quenix::Array<Quenix::Ref<VeltaEngine::Object>> LoadAll(const Quenix::String& path, Quenix::Object* type);
    static Quenix::Array<Quenix::Ref<VeltaEngine::Object>> LoadAll(const Quenix::String& path);
    static Quenix::Ref<VeltaEngine::Object> GetBuiltinResource(Quenix::Object* type, const Quenix::String& path);
    // Every loaded object of the type, assets and hidden objects included.
    static Quenix::Array<Quenix::Ref<VeltaEngine::Object>> FindObjectsOfTypeAll(Quenix::Object* type);
    // Starts unloading the assets nothing references any more.
    static Quenix::Ref<AsyncOperation> UnloadUnusedAssets();
};
} // namespace VeltaEngine
