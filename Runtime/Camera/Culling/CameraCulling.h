#pragma once

#include <cstdint>
#include <vector>

class Camera;
class RendererCullingScene;
class SceneCullingOutput;
class Shader;
struct AABB;
struct CullRequest;
struct CullingParameters;

// Culls the scene for the camera into the output (marked culled when it ran). Refused with an
// error while the same camera culls; nothing for a camera that is not valid to render, or that
// "OnPreCull" left disabled unless the request says to cull anyway.
void CullWithParameters(Camera& camera, const CullRequest& request, SceneCullingOutput& output);
// Flags 5, or 7 with the camera's occlusion culling on.
void CullCamera(Camera& camera, Shader* replacement, std::int32_t replacementTagId,
                SceneCullingOutput& output);

// The renderer tests of culling, pure functions of their inputs.
bool IsRendererVisibleByMask(std::uint32_t cullingMask, int layer, std::uint32_t flags);
bool IsWithinLayerCullDistance(const CullingParameters& parameters, int layer, const AABB& box);
// The box is inside or straddles every plane.
bool IsBoxInsidePlanes(const CullingParameters& parameters, const AABB& box);

// Tests every node of the scene in jobs (ranges of at least 256 nodes) and appends the indices
// of the visible ones, in scene order.
void CullSceneNodes(const RendererCullingScene& scene, const CullingParameters& parameters,
                    std::vector<std::int32_t>& visible);
// The same test in one plain loop, for comparison.
void CullSceneNodesSerially(const RendererCullingScene& scene, const CullingParameters& parameters,
                            std::vector<std::int32_t>& visible);
