#include "Runtime/Scripting/InternalCalls/MaterialInternalCalls.h"

#include "Platform/Quenix/Object.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Scripting/CorlibTypes.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptShaderPropertyId.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

#include <vector>

namespace
{
LastImmediatePass s_LastImmediatePass;

template <class T>
T* NativeOrNull(const ScriptingObject* object)
{
    Object* native = ManagedObjectNativePointer(object);
    return native != nullptr && native->IsDerivedFrom(T::s_TypeRecord) ? static_cast<T*>(native)
                                                                        : nullptr;
}

template <class T>
T& UnwrapSelf(const ScriptingObject* self)
{
    T* native = NativeOrNull<T>(self);
    if (native == nullptr)
        ThrowNullReferenceException();
    return *native;
}

Material& UnwrapMaterialSelf(const ScriptingObject* self)
{
    return UnwrapSelf<Material>(self);
}

ScriptingObjectPtr Wrap(Object* object)
{
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(object));
}
} // namespace

const LastImmediatePass& GetLastImmediatePass()
{
    return s_LastImmediatePass;
}

ScriptingObjectPtr Shader_Find(ScriptingObject* name)
{
    const ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr)
        return nullptr;
    return Wrap(mapper->FindShader(ScriptingStringTobasic_string(name).c_str()));
}

bool Shader_get_isSupported(ScriptingObject* self)
{
    return Shader::IsSupported(&UnwrapSelf<Shader>(self));
}

std::int32_t Shader_PropertyToID(ScriptingObject* name)
{
    return ShaderPropertyIdFromScriptString(name);
}

ScriptingObjectPtr Material_get_shader(ScriptingObject* self)
{
    return Wrap(UnwrapMaterialSelf(self).GetShader());
}

void Material_set_shader(ScriptingObject* self, ScriptingObject* shader)
{
    UnwrapMaterialSelf(self).SetShader(NativeOrNull<Shader>(shader));
}

// The buffer's device id; 0 without a buffer or its native record.
void Material_SetBufferImpl(ScriptingObject* self, std::int32_t id, ScriptingObject* buffer)
{
    Material& material = UnwrapMaterialSelf(self);
    const ComputeBuffer* record = ScriptingObjectFirstField<ComputeBuffer*>(buffer);
    material.SetBuffer(id, record != nullptr ? record->GetBufferId() : 0u);
}

void Material_SetFloatImpl(ScriptingObject* self, std::int32_t id, float value)
{
    UnwrapMaterialSelf(self).SetFloat(id, value);
}

void Material_SetIntImpl(ScriptingObject* self, std::int32_t id, std::int32_t value)
{
    UnwrapMaterialSelf(self).SetFloat(id, static_cast<float>(value));
}

void Material_INTERNAL_CALL_SetColorImpl(ScriptingObject* self, std::int32_t id,
                                         const Vector4f* colour)
{
    UnwrapMaterialSelf(self).SetColor(id, *colour);
}

void Material_INTERNAL_CALL_SetVectorImpl(ScriptingObject* self, std::int32_t id,
                                          const Vector4f* vector)
{
    const Vector4f value = *vector;
    UnwrapMaterialSelf(self).SetColor(id, value);
}

void Material_INTERNAL_CALL_SetMatrixImpl(ScriptingObject* self, std::int32_t id,
                                          const Matrix4x4f* matrix)
{
    UnwrapMaterialSelf(self).SetMatrix(id, *matrix);
}

void Material_SetTextureImpl(ScriptingObject* self, std::int32_t id, ScriptingObject* texture)
{
    UnwrapMaterialSelf(self).SetTexture(id, ManagedObjectNativePointer(texture));
}

float Material_GetFloatImpl(ScriptingObject* self, std::int32_t id)
{
    return UnwrapMaterialSelf(self).GetFloat(id);
}

void Material_INTERNAL_CALL_GetColorImpl(ScriptingObject* self, std::int32_t id, Vector4f* out)
{
    *out = UnwrapMaterialSelf(self).GetColor(id);
}

ScriptingObjectPtr Material_GetTextureImpl(ScriptingObject* self, std::int32_t id)
{
    return Wrap(UnwrapMaterialSelf(self).GetTexture(id));
}

void Material_INTERNAL_CALL_GetTextureScaleAndOffsetImpl(ScriptingObject* self, std::int32_t id,
                                                         Vector4f* out)
{
    *out = UnwrapMaterialSelf(self).GetTextureScaleOffset(id);
}

void Material_INTERNAL_CALL_SetTextureOffsetImpl(ScriptingObject* self, std::int32_t id,
                                                 const Vector2f* offset)
{
    Material& material = UnwrapMaterialSelf(self);
    const Vector4f current = material.GetTextureScaleOffset(id);
    material.SetTextureScaleOffset(id, current.x, current.y, offset->x, offset->y);
}

void Material_INTERNAL_CALL_SetTextureScaleImpl(ScriptingObject* self, std::int32_t id,
                                                const Vector2f* scale)
{
    Material& material = UnwrapMaterialSelf(self);
    const Vector4f current = material.GetTextureScaleOffset(id);
    material.SetTextureScaleOffset(id, scale->x, scale->y, current.z, current.w);
}

bool Material_HasProperty(ScriptingObject* self, std::int32_t id)
{
    return UnwrapMaterialSelf(self).HasProperty(id);
}

std::int32_t Material_get_passCount(ScriptingObject* self)
{
    return UnwrapMaterialSelf(self).GetPassCount();
}

bool Material_SetPass(ScriptingObject* self, std::int32_t pass)
{
    Material& material = UnwrapMaterialSelf(self);
    const int count = material.GetPassCount();
    if (pass < 0 || pass >= count)
    {
        ErrorString(FormatString("Trying to access pass %d, but material '%s' subshader (0) has "
                                 "only %d valid passes.",
                                 pass, material.GetName(), count)
                        .c_str());
        return false;
    }
    PassContext* context = PassContext::GetGlobal();
    if (context == nullptr)
        return false;
    const Shader* shader = material.GetShader();
    s_LastImmediatePass.shaderInstanceId = shader != nullptr ? shader->GetInstanceID() : 0;
    s_LastImmediatePass.result = material.SetPass(pass, *context, 0, 1);
    return s_LastImmediatePass.result != -1;
}

std::int32_t Material_get_renderQueue(ScriptingObject* self)
{
    return UnwrapMaterialSelf(self).GetRenderQueue();
}

void Material_set_renderQueue(ScriptingObject* self, std::int32_t queue)
{
    UnwrapMaterialSelf(self).SetCustomRenderQueue(queue);
}

void Material_Internal_CreateWithShader(ScriptingObject* scriptObject, ScriptingObject* shader)
{
    Shader& native = UnwrapSelf<Shader>(shader);
    BindManagedWrapper(scriptObject, Material::CreateWithShader(&native, 0));
}

void Material_Internal_CreateWithMaterial(ScriptingObject* scriptObject, ScriptingObject* source)
{
    const Material& native = UnwrapMaterialSelf(source);
    BindManagedWrapper(scriptObject, Material::CreateCopy(native, 0));
}

void Material_CopyPropertiesFromMaterial(ScriptingObject* self, ScriptingObject* source)
{
    Material* from = NativeOrNull<Material>(source);
    if (from == nullptr)
    {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    Material::CopyPropertiesFrom(UnwrapMaterialSelf(self), *from);
}

void Material_EnableKeyword(ScriptingObject* self, ScriptingObject* keyword)
{
    UnwrapMaterialSelf(self).EnableKeyword(ScriptingStringTobasic_string(keyword).c_str());
}

void Material_DisableKeyword(ScriptingObject* self, ScriptingObject* keyword)
{
    UnwrapMaterialSelf(self).DisableKeyword(ScriptingStringTobasic_string(keyword).c_str());
}

ScriptingObjectPtr Material_get_shaderKeywords(ScriptingObject* self)
{
    std::vector<basic_string> names;
    UnwrapMaterialSelf(self).GetKeywordNames(names);
    ScriptingObjectPtr array =
        ScriptingArrayNew(GetCorlibTypes().string, static_cast<std::int32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i)
        ScriptingArraySetReference(array.Get(), static_cast<std::int32_t>(i),
                                   ScriptingStringNew(names[i].c_str()).Get());
    return array;
}

std::int32_t SortingLayer_GetLayerValueFromID(std::int32_t id)
{
    const TagManager* tags = GetTagManagerInstance();
    return tags != nullptr ? tags->SortingLayerValueForId(static_cast<std::uint32_t>(id)) : 0;
}

void RegisterMaterialInternalCalls()
{
    static const InternalCallEntry kMaterialInternalCalls[] = {
        VELTA_INTERNAL_CALL("Shader", "PropertyToID", Shader_PropertyToID),
        VELTA_INTERNAL_CALL("Shader", "Find", Shader_Find),
        VELTA_INTERNAL_CALL("Shader", "get_isSupported", Shader_get_isSupported),
        VELTA_INTERNAL_CALL("Material", "get_shader", Material_get_shader),
        VELTA_INTERNAL_CALL("Material", "set_shader", Material_set_shader),
        VELTA_INTERNAL_CALL("Material", "SetFloatImpl", Material_SetFloatImpl),
        VELTA_INTERNAL_CALL("Material", "SetBufferImpl", Material_SetBufferImpl),
        VELTA_INTERNAL_CALL("Material", "SetIntImpl", Material_SetIntImpl),
        VELTA_INTERNAL_CALL("Material", "INTERNAL_CALL_SetColorImpl",
                            Material_INTERNAL_CALL_SetColorImpl),
        VELTA_INTERNAL_CALL("Material", "INTERNAL_CALL_SetVectorImpl",
                            Material_INTERNAL_CALL_SetVectorImpl),
        VELTA_INTERNAL_CALL("Material", "INTERNAL_CALL_SetMatrixImpl",
                            Material_INTERNAL_CALL_SetMatrixImpl),
        VELTA_INTERNAL_CALL("Material", "SetTextureImpl", Material_SetTextureImpl),
        VELTA_INTERNAL_CALL("Material", "GetFloatImpl", Material_GetFloatImpl),
        VELTA_INTERNAL_CALL("Material", "INTERNAL_CALL_GetColorImpl",
                            Material_INTERNAL_CALL_GetColorImpl),
        VELTA_INTERNAL_CALL("Material", "GetTextureImpl", Material_GetTextureImpl),
        VELTA_INTERNAL_CALL("Material", "INTERNAL_CALL_GetTextureScaleAndOffsetImpl",
                            Material_INTERNAL_CALL_GetTextureScaleAndOffsetImpl),
        VELTA_INTERNAL_CALL("Material", "INTERNAL_CALL_SetTextureOffsetImpl",
                            Material_INTERNAL_CALL_SetTextureOffsetImpl),
        VELTA_INTERNAL_CALL("Material", "INTERNAL_CALL_SetTextureScaleImpl",
                            Material_INTERNAL_CALL_SetTextureScaleImpl),
        VELTA_INTERNAL_CALL("Material", "HasProperty", Material_HasProperty),
        VELTA_INTERNAL_CALL("Material", "get_passCount", Material_get_passCount),
        VELTA_INTERNAL_CALL("Material", "SetPass", Material_SetPass),
        VELTA_INTERNAL_CALL("Material", "get_renderQueue", Material_get_renderQueue),
        VELTA_INTERNAL_CALL("Material", "set_renderQueue", Material_set_renderQueue),
        VELTA_INTERNAL_CALL("Material", "Internal_CreateWithShader",
                            Material_Internal_CreateWithShader),
        VELTA_INTERNAL_CALL("Material", "Internal_CreateWithMaterial",
                            Material_Internal_CreateWithMaterial),
        VELTA_INTERNAL_CALL("Material", "CopyPropertiesFromMaterial",
                            Material_CopyPropertiesFromMaterial),
        VELTA_INTERNAL_CALL("Material", "EnableKeyword", Material_EnableKeyword),
        VELTA_INTERNAL_CALL("Material", "DisableKeyword", Material_DisableKeyword),
        VELTA_INTERNAL_CALL("Material", "get_shaderKeywords", Material_get_shaderKeywords),
        VELTA_INTERNAL_CALL("SortingLayer", "GetLayerValueFromID", SortingLayer_GetLayerValueFromID),
    };
    ScriptingAddInternalCalls(kMaterialInternalCalls);
}
