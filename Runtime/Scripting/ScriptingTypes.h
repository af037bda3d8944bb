#pragma once

// The engine's names for the script runtime's types. Engine code holds script objects,
// classes and methods through these and reaches the runtime only through the Scripting*
// operations of this folder.
namespace Quenix
{
class Object;
class Image;
struct ClassInfo;
struct FieldInfo;
struct MethodInfo;
struct Domain;
struct Thread;
} // namespace Quenix

using ScriptingObject = Quenix::Object;
using ScriptingClass = Quenix::ClassInfo;
using ScriptingField = Quenix::FieldInfo;
using ScriptingMethod = Quenix::MethodInfo;
using ScriptingImage = Quenix::Image;
using ScriptingDomain = Quenix::Domain;
using ScriptingThread = Quenix::Thread;
