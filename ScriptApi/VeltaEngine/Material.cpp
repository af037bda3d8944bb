#include "ScriptApi/VeltaEngine/Material.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/ComputeBuffer.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Shader.h"
#include "ScriptApi/VeltaEngine/Texture.h"

namespace VeltaEngine
{
using namespace Quenix::Literals;
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
using ObjectResult = Ref<Quenix::Object>;

Quenix::String MainTextureName()
{
    return "_MainTex"_qs;
}

Quenix::String MainColorName()
{
    return "_Color"_qs;
}
} // namespace

std::int32_t Material::PropertyId(const Quenix::String& name)
{
    return Shader::PropertyToID(name);
}

void Material::Internal_CreateWithShader(Material* self, Shader* shader)
{
    InternalCall<"VeltaEngine.Material::Internal_CreateWithShader(VeltaEngine.Material,VeltaEngine.Shader)",
                 void(Self, Self)>::Invoke(self, shader);
}

void Material::Internal_CreateWithMaterial(Material* self, Material* source)
{
    InternalCall<"VeltaEngine.Material::Internal_CreateWithMaterial(VeltaEngine.Material,VeltaEngine.Material)",
                 void(Self, Self)>::Invoke(self, source);
}

Ref<Material> Material::CreateWithShader(const Ref<Shader>& shader)
{
    Ref<Material> material = Quenix::New<Material>();
    Internal_CreateWithShader(material.Get(), shader.Get());
    return material;
}

Ref<Material> Material::CreateCopy(const Ref<Material>& source)
{
    Ref<Material> material = Quenix::New<Material>();
    Internal_CreateWithMaterial(material.Get(), source.Get());
    return material;
}

Ref<Shader> Material::get_shader()
{
    ObjectResult shader =
        InternalCall<"VeltaEngine.Material::get_shader()", ObjectResult(Self)>::Invoke(this);
    return Ref<Shader>(static_cast<Shader*>(shader.Get()));
}

void Material::set_shader(const Ref<Shader>& value)
{
    InternalCall<"VeltaEngine.Material::set_shader(VeltaEngine.Shader)", void(Self, Self)>::Invoke(
        this, value.Get());
}

void Material::SetBuffer(std::int32_t nameId, const Ref<ComputeBuffer>& value)
{
    InternalCall<"VeltaEngine.Material::SetBufferImpl(System.Int32,VeltaEngine.ComputeBuffer)",
                 void(Self, std::int32_t, Self)>::Invoke(this, nameId, value.Get());
}

void Material::SetFloat(std::int32_t nameId, float value)
{
    InternalCall<"VeltaEngine.Material::SetFloatImpl(System.Int32,System.Single)",
                 void(Self, std::int32_t, float)>::Invoke(this, nameId, value);
}

void Material::SetInt(std::int32_t nameId, std::int32_t value)
{
    InternalCall<"VeltaEngine.Material::SetIntImpl(System.Int32,System.Int32)",
                 void(Self, std::int32_t, std::int32_t)>::Invoke(this, nameId, value);
}

void Material::SetColorById(std::int32_t nameId, const Color& value)
{
    Color local = value;
    InternalCall<"VeltaEngine.Material::INTERNAL_CALL_SetColorImpl(VeltaEngine.Material,System.Int32,VeltaEngine.Color&)",
                 void(Self, std::int32_t, Color*)>::Invoke(this, nameId, &local);
}

void Material::SetVectorById(std::int32_t nameId, const Vector4& value)
{
    Vector4 local = value;
    InternalCall<"VeltaEngine.Material::INTERNAL_CALL_SetVectorImpl(VeltaEngine.Material,System.Int32,VeltaEngine.Vector4&)",
                 void(Self, std::int32_t, Vector4*)>::Invoke(this, nameId, &local);
}

void Material::SetMatrixById(std::int32_t nameId, const Matrix4x4& value)
{
    Matrix4x4 local = value;
    InternalCall<"VeltaEngine.Material::INTERNAL_CALL_SetMatrixImpl(VeltaEngine.Material,System.Int32,VeltaEngine.Matrix4x4&)",
                 void(Self, std::int32_t, Matrix4x4*)>::Invoke(this, nameId, &local);
}

void Material::SetTexture(std::int32_t nameId, const Ref<Texture>& value)
{
    InternalCall<"VeltaEngine.Material::SetTextureImpl(System.Int32,VeltaEngine.Texture)",
                 void(Self, std::int32_t, Self)>::Invoke(this, nameId, value.Get());
}

float Material::GetFloat(std::int32_t nameId)
{
    return InternalCall<"VeltaEngine.Material::GetFloatImpl(System.Int32)",
                        float(Self, std::int32_t)>::Invoke(this, nameId);
}

Color Material::GetColorById(std::int32_t nameId)
{
    return InternalCall<"VeltaEngine.Material::INTERNAL_CALL_GetColorImpl(VeltaEngine.Material,System.Int32,VeltaEngine.Color&)",
                        void(Self, std::int32_t, Color*)>::InvokeReturningValue(this, nameId);
}

Ref<Texture> Material::GetTexture(std::int32_t nameId)
{
    ObjectResult texture = InternalCall<"VeltaEngine.Material::GetTextureImpl(System.Int32)",
                                        ObjectResult(Self, std::int32_t)>::Invoke(this, nameId);
    return Ref<Texture>(static_cast<Texture*>(texture.Get()));
}

void Material::SetTextureOffsetById(std::int32_t nameId, const Vector2& value)
{
    Vector2 local = value;
    InternalCall<"VeltaEngine.Material::INTERNAL_CALL_SetTextureOffsetImpl(VeltaEngine.Material,System.Int32,VeltaEngine.Vector2&)",
                 void(Self, std::int32_t, Vector2*)>::Invoke(this, nameId, &local);
}

void Material::SetTextureScaleById(std::int32_t nameId, const Vector2& value)
{
    Vector2 local = value;
    InternalCall<"VeltaEngine.Material::INTERNAL_CALL_SetTextureScaleImpl(VeltaEngine.Material,System.Int32,VeltaEngine.Vector2&)",
                 void(Self, std::int32_t, Vector2*)>::Invoke(this, nameId, &local);
}

Vector4 Material::GetTextureScaleAndOffsetById(std::int32_t nameId)
{
    return InternalCall<"VeltaEngine.Material::INTERNAL_CALL_GetTextureScaleAndOffsetImpl(VeltaEngine.Material,System.Int32,VeltaEngine.Vector4&)",
                        void(Self, std::int32_t, Vector4*)>::InvokeReturningValue(this, nameId);
}

Vector2 Material::GetTextureOffset(std::int32_t nameId)
{
    const Vector4 scaleOffset = GetTextureScaleAndOffsetById(nameId);
    return Vector2(scaleOffset.z, scaleOffset.w);
}

Vector2 Material::GetTextureScale(std::int32_t nameId)
{
    const Vector4 scaleOffset = GetTextureScaleAndOffsetById(nameId);
    return Vector2(scaleOffset.x, scaleOffset.y);
}

bool Material::HasProperty(std::int32_t nameId)
{
    return InternalCall<"VeltaEngine.Material::HasProperty(System.Int32)",
                        bool(Self, std::int32_t)>::Invoke(this, nameId);
}

Ref<Texture> Material::GetMainTexture()
{
    return GetTexture(MainTextureName());
}

void Material::SetMainTexture(const Ref<Texture>& value)
{
    SetTexture(MainTextureName(), value);
}

void Material::SetMainTextureOffset(const Vector2& value)
{
    SetTextureOffset(MainTextureName(), value);
}

void Material::SetMainTextureScale(const Vector2& value)
{
    SetTextureScale(MainTextureName(), value);
}

Color Material::GetMainColor()
{
    return GetColor(MainColorName());
}

void Material::SetMainColor(const Color& value)
{
    SetColor(MainColorName(), value);
}

std::int32_t Material::get_passCount()
{
    return InternalCall<"VeltaEngine.Material::get_passCount()", std::int32_t(Self)>::Invoke(this);
}

bool Material::SetPass(std::int32_t pass)
{
    return InternalCall<"VeltaEngine.Material::SetPass(System.Int32)",
                        bool(Self, std::int32_t)>::Invoke(this, pass);
}

std::int32_t Material::get_renderQueue()
{
    return InternalCall<"VeltaEngine.Material::get_renderQueue()", std::int32_t(Self)>::Invoke(this);
}

void Material::set_renderQueue(std::int32_t value)
{
    InternalCall<"VeltaEngine.Material::set_renderQueue(System.Int32)",
                 void(Self, std::int32_t)>::Invoke(this, value);
}

void Material::CopyPropertiesFromMaterial(const Ref<Material>& source)
{
    InternalCall<"VeltaEngine.Material::CopyPropertiesFromMaterial(VeltaEngine.Material)",
                 void(Self, Self)>::Invoke(this, source.Get());
}

void Material::EnableKeyword(const Quenix::String& keyword)
{
    InternalCall<"VeltaEngine.Material::EnableKeyword(System.String)", void(Self, Self)>::Invoke(
        this, keyword.Get());
}

void Material::DisableKeyword(const Quenix::String& keyword)
{
    InternalCall<"VeltaEngine.Material::DisableKeyword(System.String)", void(Self, Self)>::Invoke(
        this, keyword.Get());
}

Quenix::Array<Quenix::String> Material::get_shaderKeywords()
{
    ObjectResult keywords =
        InternalCall<"VeltaEngine.Material::get_shaderKeywords()", ObjectResult(Self)>::Invoke(this);
    return Quenix::Array<Quenix::String>(
        Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(keywords.Get())));
}

const Quenix::ClassInfo& Material::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Material>("VeltaEngine", "Material");
    return info;
}
} // namespace VeltaEngine
