#pragma once

#include "Runtime/Animation/BoundCurve.h"
#include "Runtime/Animation/IAnimationBinding.h"

#include <cstdint>
#include <vector>

class Transform;
class QuenixBehaviour;
struct PropertyBindingTable;
#include "Runtime/Scripting/ScriptingTypes.h"
struct TypeRecord;

// Resolves generic bindings against concrete objects: the animatable fields of each class
// (and each script class) are found once in its type tree and kept in a table sorted by the
// CRC-32 of their dotted paths; properties that are not plain fields go to the handlers that
// other modules register under a custom index.
class AnimationBindingCache
{
public:
    static constexpr int kCustomBindingCount = 31;
    static constexpr std::uint8_t kHumanMuscleCustomType = 8;

    static AnimationBindingCache* Instance();
    static void Create();
    static void Destroy();

    void RegisterCustomBinding(const TypeRecord& classType, int customIndex,
                               IAnimationBinding* handler);
    GenericBinding CreateGenericBinding(const char* path, const TypeRecord* classType,
                                        std::int32_t scriptInstanceId, const char* attribute,
                                        bool isObjectReference) const;
    // The bound value's type ("float" or "bool" pseudo-types) or null when nothing binds.
    const TypeRecord* BindFloatCurve(const GenericBinding& binding, Transform& transform,
                                     BoundCurve& bound);
    // Object references: handler properties and script fields that reference engine objects;
    // the referenced class or null.
    const TypeRecord* BindPPtrCurve(const GenericBinding& binding, Transform& transform,
                                    BoundCurve& bound);
    static bool IsMuscleBinding(const GenericBinding& binding);

    static float GetFloatValue(const BoundCurve& bound);
    // True when the stored value changed.
    static bool SetFloatValue(const BoundCurve& bound, float value);

    // Instance ids (0 for none); setting reports whether a script field's reference changed.
    static std::int32_t GetPPtrValue(const BoundCurve& bound);
    static bool SetPPtrValue(const BoundCurve& bound, std::int32_t instanceId);

    // Drops the tables of script classes, which go away with the script state.
    void ClearScriptTables();

    ~AnimationBindingCache();

private:
    AnimationBindingCache();
    const TypeRecord* CustomBind(const GenericBinding& binding, Transform& transform,
                                 BoundCurve& bound) const;
    const TypeRecord* ScriptBind(const GenericBinding& binding, Transform& transform,
                                 BoundCurve& bound);
    const TypeRecord* NativeBind(const GenericBinding& binding, Transform& transform,
                                 BoundCurve& bound);

    struct CustomRegistration
    {
        const TypeRecord* classType;
        int customIndex;
    };
    std::vector<CustomRegistration> m_Registrations;
    IAnimationBinding* m_Handlers[kCustomBindingCount] = {};
    std::vector<PropertyBindingTable*> m_ClassTables;
    std::vector<PropertyBindingTable*> m_ScriptTables;
    std::uint32_t m_ActiveFlagHash;
};

// The CRC-32 of a text, as binding hashes are made.
std::uint32_t BindingPathHash(const char* text);
