#pragma once

class GfxDevice;
struct QueuedRenderNode;

// The lighting state a render node carries, set on the device before the node is drawn alone:
// its lightmap scale-offsets ("velta_LightmapST", "velta_DynamicLightmapST") and its lightmaps
// bound to "velta_Lightmap", "velta_LightmapInd" and "velta_DynamicLightmap", uploaded to the
// applied program. A node without lightmaps, or one drawn from a range of a combined mesh (whose
// vertices hold their final lightmap coordinates), gets the identity (1, 1, 0, 0).
void SetupNodeLighting(GfxDevice& device, const QueuedRenderNode& node);
