#pragma once

#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Matrix4x4.h"
#include "ScriptApi/VeltaEngine/Object.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector4.h"

#include <cstdint>

namespace VeltaEngine
{
class ComputeBuffer;
class Shader;
class Texture;

// The script-side handle of an engine material. Every property is reached by its id; the
// name forms turn the name into the id (Shader.PropertyToID) on each call and then take the id
// form. Integer properties are stored as floats.
class Material : public Object
{
    QUENIX_CLASS(Material, Object);

public:
    // The unbound wrapper the bridge binds to an existing material.
    Material() = default;
    // `new Material(shader)` and `new Material(source)`: a new engine material bound to the
    // returned object. A null or destroyed shader or source raises NullReferenceException.
    static Quenix::Ref<Material> CreateWithShader(const Quenix::Ref<Shader>& shader);
    static Quenix::Ref<Material> CreateCopy(const Quenix::Ref<Material>& source);

    Quenix::Ref<Shader> get_shader();
    void set_shader(const Quenix::Ref<Shader>& value);

    void SetFloat(const Quenix::String& name, float value) { SetFloat(PropertyId(name), value); }
    // The buffer's device id reaches the property; null, or a released buffer, sets 0.
    void SetBuffer(const Quenix::String& name, const Quenix::Ref<ComputeBuffer>& value)
    {
        SetBuffer(PropertyId(name), value);
    }
    void SetBuffer(std::int32_t nameId, const Quenix::Ref<ComputeBuffer>& value);
    void SetFloat(std::int32_t nameId, float value);
    void SetInt(const Quenix::String& name, std::int32_t value) { SetInt(PropertyId(name), value); }
    void SetInt(std::int32_t nameId, std::int32_t value);
    void SetColor(const Quenix::String& name, const Color& value) { SetColorById(PropertyId(name), value); }
    void SetColor(std::int32_t nameId, const Color& value) { SetColorById(nameId, value); }
    void SetColorById(std::int32_t nameId, const Color& value);
    void SetVector(const Quenix::String& name, const Vector4& value) { SetVectorById(PropertyId(name), value); }
    void SetVector(std::int32_t nameId, const Vector4& value) { SetVectorById(nameId, value); }
    void SetVectorById(std::int32_t nameId, const Vector4& value);
    void SetMatrix(const Quenix::String& name, const Matrix4x4& value) { SetMatrixById(PropertyId(name), value); }
    void SetMatrix(std::int32_t nameId, const Matrix4x4& value) { SetMatrixById(nameId, value); }
    void SetMatrixById(std::int32_t nameId, const Matrix4x4& value);
    void SetTexture(const Quenix::String& name, const Quenix::Ref<Texture>& value)
    {
        SetTexture(PropertyId(name), value);
    }
    void SetTexture(std::int32_t nameId, const Quenix::Ref<Texture>& value);

    float GetFloat(const Quenix::String& name) { return GetFloat(PropertyId(name)); }
    float GetFloat(std::int32_t nameId);
    Color GetColor(const Quenix::String& name) { return GetColorById(PropertyId(name)); }
    Color GetColor(std::int32_t nameId) { return GetColorById(nameId); }
    Color GetColorById(std::int32_t nameId);
    Quenix::Ref<Texture> GetTexture(const Quenix::String& name) { return GetTexture(PropertyId(name)); }
    Quenix::Ref<Texture> GetTexture(std::int32_t nameId);

    void SetTextureOffset(const Quenix::String& name, const Vector2& value)
    {
        SetTextureOffsetById(PropertyId(name), value);
    }
    void SetTextureOffset(std::int32_t nameId, const Vector2& value) { SetTextureOffsetById(nameId, value); }
    void SetTextureOffsetById(std::int32_t nameId, const Vector2& value);
    void SetTextureScale(const Quenix::String& name, const Vector2& value)
    {
        SetTextureScaleById(PropertyId(name), value);
    }
    void SetTextureScale(std::int32_t nameId, const Vector2& value) { SetTextureScaleById(nameId, value); }
    void SetTextureScaleById(std::int32_t nameId, const Vector2& value);
    Vector2 GetTextureOffset(const Quenix::String& name) { return GetTextureOffset(PropertyId(name)); }
    Vector2 GetTextureOffset(std::int32_t nameId);
    Vector2 GetTextureScale(const Quenix::String& name) { return GetTextureScale(PropertyId(name)); }
    Vector2 GetTextureScale(std::int32_t nameId);
    // (scale x, scale y, offset x, offset y).
    Vector4 GetTextureScaleAndOffsetById(std::int32_t nameId);

    bool HasProperty(const Quenix::String& name) { return HasProperty(PropertyId(name)); }
    bool HasProperty(std::int32_t nameId);

    // The main texture and main colour: "_MainTex" and "_Color", as the engine's shaders name them.
    Quenix::Ref<Texture> GetMainTexture();
    void SetMainTexture(const Quenix::Ref<Texture>& value);
    void SetMainTextureOffset(const Vector2& value);
    void SetMainTextureScale(const Vector2& value);
    Color GetMainColor();
    void SetMainColor(const Color& value);

    std::int32_t get_passCount();
    bool SetPass(std::int32_t pass);
    std::int32_t get_renderQueue();
    void set_renderQueue(std::int32_t value);
    void CopyPropertiesFromMaterial(const Quenix::Ref<Material>& source);
    void EnableKeyword(const Quenix::String& keyword);
    void DisableKeyword(const Quenix::String& keyword);
    Quenix::Array<Quenix::String> get_shaderKeywords();

    static void Internal_CreateWithShader(Material* self, Shader* shader);
    static void Internal_CreateWithMaterial(Material* self, Material* source);

private:
    static std::int32_t PropertyId(const Quenix::String& name);
};
} // namespace VeltaEngine
