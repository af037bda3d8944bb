#include "Runtime/Meshes/MeshMessages.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/EngineMessageId.h"

EngineMessageId kOnDidModifyMesh("OnDidModifyMesh", 0, nullptr);
EngineMessageId kOnDidModifyMeshBounds("OnDidModifyMeshBounds", 0, nullptr);
EngineMessageId kOnDidModifyMeshDelete("OnDidModifyMeshDelete", 0, &Mesh::s_TypeRecord);
EngineMessageId kOnMeshFilterChanged("OnMeshFilterChanged", 0, nullptr);
