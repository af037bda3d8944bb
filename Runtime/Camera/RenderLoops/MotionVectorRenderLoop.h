#pragma once

class RenderLoopContext;
class SceneCullingOutput;

// The motion-vector pass: for a camera that asks for motion vectors (depth texture mode bit 2)
// draws the MOTIONVECTORS passes of the moving opaque objects into the camera's motion-vector
// texture, published as "_CameraMotionVectorsTexture". Nothing otherwise.
void RenderMotionVectors(RenderLoopContext& context, SceneCullingOutput& culling);
