#pragma once

namespace Velta::Kit
{
class KitFoundation;
class KitMaterial;
class KitPhysics;
class KitScene;
} // namespace Velta::Kit

// The process-wide kit objects of 3D physics: null until the class initialization and again
// after the class cleanup. Main thread only.
struct PhysicsModuleState
{
    Velta::Kit::KitFoundation* foundation = nullptr;
    Velta::Kit::KitPhysics* physics = nullptr;
    Velta::Kit::KitScene* scene = nullptr;
    // The kit's first material, used by shapes without a material of their own.
    Velta::Kit::KitMaterial* kitDefaultMaterial = nullptr;
    bool initialized = false;
};

PhysicsModuleState& GetPhysicsModuleState();

// Creates the kit objects, the first scene, the raycast interface, and fills the three
// player-loop slots.
void InitializePhysicsClass();
void CleanupPhysicsClass();
void CreatePhysicsScene(bool enableAdaptiveForce, bool enablePCM);
void ReleasePhysicsScene();
void ReleaseMaterialKitObjects();
// Always false: this build's kit has no visual-debugger connection.
bool IsVisualDebuggerConnected();
