#include "ScriptApi/VeltaEngine/RenderingScriptClasses.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/Camera.h"
#include "ScriptApi/VeltaEngine/ComputeBuffer.h"
#include "ScriptApi/VeltaEngine/CullingGroup.h"
#include "ScriptApi/VeltaEngine/Experimental/Rendering/RenderPipelineManager.h"
#include "ScriptApi/VeltaEngine/Gradient.h"
#include "ScriptApi/VeltaEngine/Graphics.h"
#include "ScriptApi/VeltaEngine/Light.h"
#include "ScriptApi/VeltaEngine/Material.h"
#include "ScriptApi/VeltaEngine/Mesh.h"
#include "ScriptApi/VeltaEngine/MeshFilter.h"
#include "ScriptApi/VeltaEngine/RenderSettings.h"
#include "ScriptApi/VeltaEngine/RenderTexture.h"
#include "ScriptApi/VeltaEngine/Renderer.h"
#include "ScriptApi/VeltaEngine/Screen.h"
#include "ScriptApi/VeltaEngine/Shader.h"
#include "ScriptApi/VeltaEngine/SkinnedMeshRenderer.h"
#include "ScriptApi/VeltaEngine/Sprite.h"
#include "ScriptApi/VeltaEngine/SpriteRenderer.h"
#include "ScriptApi/VeltaEngine/Sprites/DataUtility.h"
#include "ScriptApi/VeltaEngine/Texture.h"
#include "ScriptApi/VeltaEngine/Texture2D.h"
#include "ScriptApi/VeltaEngine/Texture3D.h"

void RegisterRenderingScriptClasses(Quenix::Image& image)
{
    using namespace VeltaEngine;
    const Quenix::ClassInfo* classes[] = {
        &Camera::StaticClass(),
        &Shader::StaticClass(),
        &Material::StaticClass(),
        &Texture::StaticClass(),
        &Texture2D::StaticClass(),
        &Texture3D::StaticClass(),
        &RenderTexture::StaticClass(),
        &RenderBuffer::StaticClass(),
        &Mesh::StaticClass(),
        &MeshFilter::StaticClass(),
        &Renderer::StaticClass(),
        &RenderSettings::StaticClass(),
        &Graphics::StaticClass(),
        &GL::StaticClass(),
        &Gizmos::StaticClass(),
        &Sprite::StaticClass(),
        &SpriteRenderer::StaticClass(),
        &Sprites::DataUtility::StaticClass(),
        &SortingLayer::StaticClass(),
        &Screen::StaticClass(),
        &Light::StaticClass(),
        &Gradient::StaticClass(),
        &ComputeBuffer::StaticClass(),
        &CullingGroup::StaticClass(),
        &CullingGroupEvent::StaticClass(),
        &Experimental::Rendering::RenderPipelineManager::StaticClass(),
        &SkinnedMeshRenderer::StaticClass(),
    };
    for (const Quenix::ClassInfo* scriptClass : classes)
        image.AddClass(*scriptClass);
}
