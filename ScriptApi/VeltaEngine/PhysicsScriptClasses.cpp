#include "ScriptApi/VeltaEngine/PhysicsScriptClasses.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/Collider.h"
#include "ScriptApi/VeltaEngine/Collider2D.h"
#include "ScriptApi/VeltaEngine/Collision.h"
#include "ScriptApi/VeltaEngine/Collision2D.h"
#include "ScriptApi/VeltaEngine/ControllerColliderHit.h"
#include "ScriptApi/VeltaEngine/GUILayer.h"
#include "ScriptApi/VeltaEngine/Physics.h"
#include "ScriptApi/VeltaEngine/Physics2D.h"
#include "ScriptApi/VeltaEngine/Plane.h"
#include "ScriptApi/VeltaEngine/Ray.h"
#include "ScriptApi/VeltaEngine/RaycastHit.h"
#include "ScriptApi/VeltaEngine/Rigidbody.h"
#include "ScriptApi/VeltaEngine/SendMouseEvents.h"

void RegisterPhysicsScriptClasses(Quenix::Image& image)
{
    using namespace VeltaEngine;
    const Quenix::ClassInfo* classes[] = {
        &Physics::StaticClass(),  &Ray::StaticClass(),         &Plane::StaticClass(),
        &RaycastHit::StaticClass(), &Collider::StaticClass(), &BoxCollider::StaticClass(),
        &Rigidbody::StaticClass(),  &Physics2D::StaticClass(),  &ContactFilter2D::StaticClass(),
        &RaycastHit2D::StaticClass(), &Collider2D::StaticClass(), &BoxCollider2D::StaticClass(),
        &Rigidbody2D::StaticClass(),  &ContactPoint::StaticClass(), &Collision::StaticClass(),
        &ContactPoint2D::StaticClass(), &Collision2D::StaticClass(), &CharacterController::StaticClass(),
        &ControllerColliderHit::StaticClass(), &GUIElement::StaticClass(), &GUILayer::StaticClass(),
        &SendMouseEvents::StaticClass(),
    };
    for (const Quenix::ClassInfo* scriptClass : classes)
        image.AddClass(*scriptClass);
}
