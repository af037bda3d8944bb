#pragma once

class EngineMessageId;

// What a mesh tells the components that use it, and what a mesh filter tells its game object.
extern EngineMessageId kOnDidModifyMesh;
extern EngineMessageId kOnDidModifyMeshBounds;
// Carries the mesh that goes away.
extern EngineMessageId kOnDidModifyMeshDelete;
extern EngineMessageId kOnMeshFilterChanged;
