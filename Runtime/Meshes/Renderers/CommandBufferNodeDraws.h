#pragma once

// The command-buffer records that draw renderers and meshes (DrawRenderer, DrawMesh,
// DrawMeshInstanced, DrawMeshInstancedIndirect), installed into the device layer's command
// buffers by the renderer classes' initialisation and taken out at their cleanup.
void InstallCommandBufferNodeDraws();
void UninstallCommandBufferNodeDraws();
