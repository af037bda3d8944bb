#pragma once

// The registration of each internal-call family, defined in the family's own file under
// Runtime/Scripting/InternalCalls (RegisterMathsInternalCalls in MathsInternalCalls.cpp). Each
// one calls ScriptingAddInternalCall once per internal call of its family. Only the families
// that are written are defined; RegisterAllInternalCalls reaches those through its table.

void RegisterInvocationInternalCalls();
void RegisterObjectInternalCalls();
void RegisterBehaviourInternalCalls();
void RegisterAnimationInternalCalls();
void RegisterAnimatorInternalCalls();
void RegisterPlayableInternalCalls();
void RegisterAudioInternalCalls();
void RegisterAnimationCurveInternalCalls();
void RegisterGUIInternalCalls();
void RegisterGUIStyleInternalCalls();
void RegisterCameraInternalCalls();
void RegisterRendererInternalCalls();
void RegisterGraphicsInternalCalls();
void RegisterMathsInternalCalls();
void RegisterMaterialInternalCalls();
void RegisterTextureInternalCalls();
void RegisterMeshInternalCalls();
void RegisterSpriteInternalCalls();
void RegisterCanvasInternalCalls();
void RegisterFontInternalCalls();
void RegisterCanvasRendererInternalCalls();
void RegisterApplicationInternalCalls();
void RegisterInputInternalCalls();
void RegisterWebInternalCalls();
void RegisterWebAudioClipInternalCalls();
void RegisterLoadingInternalCalls();
void RegisterNotificationInternalCalls();
void RegisterDebugAndTerrainInternalCalls();
void RegisterGameObjectInternalCalls();
void RegisterTransformInternalCalls();
void RegisterPhysicsInternalCalls();
