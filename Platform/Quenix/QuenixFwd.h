#pragma once

// What a script class header needs: the reference types, the string handle and the class
// macro. Everything else (descriptions, collection bodies, formatting) stays in .cpp files.

#include "Platform/Quenix/ClassMacro.h"
#include "Platform/Quenix/Ref.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/WeakRef.h"

#include <cstdint>

namespace Quenix
{
class Object;
class BoundObject;
class Image;
struct ClassInfo;
struct FieldInfo;
struct MethodInfo;
template <class T>
class Array;
template <class T>
class List;
template <class K, class V>
class Dictionary;
template <class Signature>
class Delegate;
template <class Signature>
class Event;
template <class T>
class Thrown;
} // namespace Quenix

namespace System
{
class Exception;
class Type;
} // namespace System
