#pragma once

#include <cstdint>

class RenderTexture;
struct RenderSurfaceBase;

// The process-wide records of render textures: which texture owns a surface, the list of
// loaded textures, the memory charged by created textures and the count of target grabs.
void MapRenderSurface(const RenderSurfaceBase* surface, RenderTexture* texture);
void UnmapRenderSurface(const RenderSurfaceBase* surface);
void AddCreatedRenderTextureMemory(std::int64_t bytes);
void AddRenderTextureGrab();
std::uint64_t RenderTextureGrabCount();
// Visits the listed textures front to back; the visit may release a texture.
void ForEachRenderTexture(void (*visit)(RenderTexture&));
