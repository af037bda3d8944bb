#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"
#include "ScriptApi/VeltaEngine/ComponentQueries.h"

#include <cstdint>

namespace VeltaEngine
{
struct Quaternion;
struct Vector3;
class Transform;

// Hide flags pass through to the engine, which keeps 7 bits of them.
enum class HideFlags : std::int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

// The script-side handle of an engine object. Its one field, m_NativeObject (inherited, at
// byte 16), is the engine object's address; zero when the handle never had one or the engine
// destroyed the object. A handle whose object is gone compares equal to null (IsSameObject) while
// it is still a valid reference, so script code can hold and compare it.
class Object : public Quenix::BoundObject
{
    QUENIX_CLASS(Object, Quenix::BoundObject);

public:
    Object() = default;

    // -1 until first needed, then the byte offset of the instance id in every engine object.
    static inline std::int32_t instanceIdOffset = -1;

    static bool CompareObjects(Object* a, Object* b);
    static bool IsNativeObjectAlive(Object* o)
    {
        return o != nullptr && o->m_NativeObject != nullptr;
    }
    static bool IsSameObject(Object* a, Object* b) { return CompareObjects(a, b); }
    static bool IsDifferentObject(Object* a, Object* b) { return !CompareObjects(a, b); }
    static bool IsAlive(Object* o) { return !CompareObjects(o, nullptr); }
    // A plain reference test (not the engine-object equality): null raises ArgumentException.
    static void CheckNullArgument(Quenix::Object* argument, const Quenix::String& message);

    bool Equals(Quenix::Object* other) override;
    std::int32_t GetHashCode() override;
    Quenix::String ToString() override;

    std::int32_t GetInstanceID() { return ReadInstanceId(); }
    std::int32_t ReadInstanceId();
    void* GetNativePointer() const { return m_NativeObject; }

    Quenix::String get_name();
    void set_name(const Quenix::String& value);
    HideFlags get_hideFlags();
    void set_hideFlags(HideFlags value);

    static Quenix::Ref<Object> Instantiate(const Quenix::Ref<Object>& original);
    static Quenix::Ref<Object> Instantiate(const Quenix::Ref<Object>& original,
                                           const Vector3& position, const Quaternion& rotation);
    static Quenix::Ref<Object> Instantiate(const Quenix::Ref<Object>& original,
                                           const Vector3& position, const Quaternion& rotation,
                                           const Quenix::Ref<Transform>& parent);
    static Quenix::Ref<Object> Instantiate(const Quenix::Ref<Object>& original,
                                           const Quenix::Ref<Transform>& parent);
    static Quenix::Ref<Object> Instantiate(const Quenix::Ref<Object>& original,
                                           const Quenix::Ref<Transform>& parent,
                                           bool worldPositionStays);

    static void Destroy(const Quenix::Ref<Object>& obj) { Destroy(obj, 0.0f); }
    static void Destroy(const Quenix::Ref<Object>& obj, float t);
    static void DestroyImmediate(const Quenix::Ref<Object>& obj) { DestroyImmediate(obj, false); }
    static void DestroyImmediate(const Quenix::Ref<Object>& obj, bool allowDestroyingAssets);
    static void DestroyObject(const Quenix::Ref<Object>& obj) { DestroyObject(obj, 0.0f); }
    static void DestroyObject(const Quenix::Ref<Object>& obj, float t);
    static void DontDestroyOnLoad(const Quenix::Ref<Object>& target);
    static bool DoesObjectWithInstanceIDExist(std::int32_t instanceId);
    static void EnsureRunningOnMainThread();

    // The loaded objects of the type (an engine object class) as a new array.
    static Quenix::Array<Quenix::Ref<Object>> FindObjectsOfType(Quenix::Object* type);
    static Quenix::Array<Quenix::Ref<Object>> FindSceneObjectsOfType(Quenix::Object* type);
    static Quenix::Array<Quenix::Ref<Object>>
    FindObjectsOfTypeIncludingAssets(Quenix::Object* type);
    // The first of FindObjectsOfType, null when there is none.
    static Quenix::Ref<Object> FindFirstObjectOfType(Quenix::Object* type);

    // The generic forms: typeof(T), the form above, and the result as T.
    template <class T>
    static Quenix::Array<Quenix::Ref<T>>
    ConvertObjects(const Quenix::Array<Quenix::Ref<Object>>& raw);
    template <class T>
    static Quenix::Array<Quenix::Ref<T>> FindObjectsOfType()
    {
        return ConvertObjects<T>(FindObjectsOfType(TypeObjectOf<T>()));
    }
    template <class T>
    static Quenix::Ref<T> FindFirstObjectOfType()
    {
        return CastComponent<T>(FindFirstObjectOfType(TypeObjectOf<T>()));
    }
    template <class T>
    static Quenix::Ref<T> Instantiate(const Quenix::Ref<T>& original, const Vector3& position,
                                      const Quaternion& rotation)
    {
        return CastComponent<T>(
            Instantiate(Quenix::Ref<Object>(original.Get()), position, rotation));
    }
    template <class T>
    static Quenix::Ref<T> Instantiate(const Quenix::Ref<T>& original, const Vector3& position,
                                      const Quaternion& rotation,
                                      const Quenix::Ref<Transform>& parent)
    {
        return CastComponent<T>(
            Instantiate(Quenix::Ref<Object>(original.Get()), position, rotation, parent));
    }
    template <class T>
    static Quenix::Ref<T> Instantiate(const Quenix::Ref<T>& original,
                                      const Quenix::Ref<Transform>& parent,
                                      bool worldPositionStays = false)
    {
        return CastComponent<T>(
            Instantiate(Quenix::Ref<Object>(original.Get()), parent, worldPositionStays));
    }

    static Quenix::Ref<Object> Internal_CloneSingle(const Quenix::Ref<Object>& data);
    static Quenix::Ref<Object> Internal_CloneSingleWithParent(const Quenix::Ref<Object>& data,
                                                              const Quenix::Ref<Transform>& parent,
                                                              bool worldPositionStays);
    static Quenix::Ref<Object> Internal_InstantiateSingle(const Quenix::Ref<Object>& data,
                                                          Vector3 position, Quaternion rotation);
    static Quenix::Ref<Object>
    Internal_InstantiateSingleWithParent(const Quenix::Ref<Object>& data,
                                         const Quenix::Ref<Transform>& parent, Vector3 position,
                                         Quaternion rotation);
};
// An engine result array read as engine-object handles (the engine makes it of the requested
// class, whose elements are handles whatever that class is); null for null or a non-array.
Quenix::Array<Quenix::Ref<Object>> AsObjectArray(const Quenix::Ref<Quenix::Object>& result);

template <class T>
Quenix::Array<Quenix::Ref<T>> Object::ConvertObjects(const Quenix::Array<Quenix::Ref<Object>>& raw)
{
    if (raw.IsNull())
        return nullptr;
    auto converted = Quenix::Array<Quenix::Ref<T>>::New(raw.Length());
    for (std::int32_t i = 0; i < raw.Length(); ++i)
        converted[i] = CastComponent<T>(raw[i]);
    return converted;
}
} // namespace VeltaEngine
