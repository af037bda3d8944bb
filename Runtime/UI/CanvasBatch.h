#pragma once

#include "Runtime/UI/CanvasBatchTypes.h"

namespace UI
{
class Canvas;
class CanvasRenderer;

struct CanvasBuildParams
{
    bool notWorld = true;
    float bucket = 0.1f;
    int cellSize = 120;
    int channels = 0;
};

// Turns the UI elements of a canvas into few draw calls: the instruction list is collected
// from the canvas's transform tree, then a chain of jobs expands, depth-sorts and batches the
// instructions and fills one vertex and one index buffer per canvas.
namespace CanvasBatch
{
// The per-frame update of a canvas and, after it, its children.
void UpdateCanvas(Canvas& canvas, bool refit);
// Collects the instruction list again when the hierarchy is dirty.
void Collect(Canvas& canvas);
void AttachRenderer(CanvasRenderer& renderer, Canvas& canvas, bool pop);
void ApplyDirtyRenderers(Canvas& canvas);
int GridCellSize(const Canvas& canvas);
// Schedules the jobs; the geometry is usable after WaitForBuild.
void Build(CanvasGeometry& geometry, int instructionCount, const CanvasInstruction* instructions,
           int totalVertices, int totalIndices, const CanvasBuildParams& params,
           float canvasAlpha);
void WaitForBuild(CanvasGeometry& geometry);
void WaitForBuild(Canvas& canvas);
void ReleaseGeometry(CanvasGeometry& geometry);
// Detaches every reference, releases the instructions' mesh references and empties the
// counts; frees the arrays' storage when asked.
void ClearBatchData(CanvasBatchData& data, bool freeArrays);
// Resolves the shader property ids used per draw record.
void InitializePropertyIds();
} // namespace CanvasBatch

// Gamma to linear of one channel, as the batch and the geometry fill convert colours.
float CanvasGammaToLinear(float value);
} // namespace UI
