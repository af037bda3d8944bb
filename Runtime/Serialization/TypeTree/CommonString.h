#pragma once

#include <cstddef>
#include <cstdint>

// The common-string table: one constant buffer of the type and field names that most type
// trees use. A tree refers to one of them by its offset in the buffer with bit 31 set, so the
// names cost no pool space. Stored trees carry these offsets, so the order and the exact
// characters of the table are part of the file format and must never change.
//
// Two pointers into the buffer are equal strings exactly when they are equal pointers.

inline constexpr std::size_t kCommonStringBufferSize = 1068;
inline constexpr int kCommonStringCount = 101;
inline constexpr std::uint32_t kCommonStringBit = 0x80000000u;

extern const char kCommonStringBuffer[kCommonStringBufferSize];

// The offsets of the common strings in the buffer.
namespace CommonString
{
inline constexpr std::uint32_t kAABB = 0;                          // "AABB"
inline constexpr std::uint32_t kAnimationClip = 5;                 // "AnimationClip"
inline constexpr std::uint32_t kAnimationCurve = 19;               // "AnimationCurve"
inline constexpr std::uint32_t kAnimationState = 34;               // "AnimationState"
inline constexpr std::uint32_t kArray = 49;                        // "Array"
inline constexpr std::uint32_t kBase = 55;                         // "Base"
inline constexpr std::uint32_t kBitField = 60;                     // "BitField"
inline constexpr std::uint32_t kBitset = 69;                       // "bitset"
inline constexpr std::uint32_t kBool = 76;                         // "bool"
inline constexpr std::uint32_t kChar = 81;                         // "char"
inline constexpr std::uint32_t kColorRGBA = 86;                    // "ColorRGBA"
inline constexpr std::uint32_t kComponent = 96;                    // "Component"
inline constexpr std::uint32_t kData = 106;                        // "data"
inline constexpr std::uint32_t kDeque = 111;                       // "deque"
inline constexpr std::uint32_t kDouble = 117;                      // "double"
inline constexpr std::uint32_t kDynamic_array = 124;               // "dynamic_array"
inline constexpr std::uint32_t kFastPropertyName = 138;            // "FastPropertyName"
inline constexpr std::uint32_t kFirst = 155;                       // "first"
inline constexpr std::uint32_t kFloat = 161;                       // "float"
inline constexpr std::uint32_t kFont = 167;                        // "Font"
inline constexpr std::uint32_t kGameObject = 172;                  // "GameObject"
inline constexpr std::uint32_t kGenericQuenix = 183;               // "Generic Quenix"
inline constexpr std::uint32_t kGradientNEW = 198;                 // "GradientNEW"
inline constexpr std::uint32_t kGUID = 210;                        // "GUID"
inline constexpr std::uint32_t kGUIStyle = 215;                    // "GUIStyle"
inline constexpr std::uint32_t kInt = 224;                         // "int"
inline constexpr std::uint32_t kList = 228;                        // "list"
inline constexpr std::uint32_t kLongLong = 233;                    // "long long"
inline constexpr std::uint32_t kMap = 243;                         // "map"
inline constexpr std::uint32_t kMatrix4x4f = 247;                  // "Matrix4x4f"
inline constexpr std::uint32_t kMdFour = 258;                      // "MdFour"
inline constexpr std::uint32_t kQuenixBehaviour = 265;             // "QuenixBehaviour"
inline constexpr std::uint32_t kQuenixScript = 281;                // "QuenixScript"
inline constexpr std::uint32_t kM_ByteSize = 294;                  // "m_ByteSize"
inline constexpr std::uint32_t kM_Curve = 305;                     // "m_Curve"
inline constexpr std::uint32_t kM_EditorClassIdentifier = 313;     // "m_EditorClassIdentifier"
inline constexpr std::uint32_t kM_EditorHideFlags = 337;           // "m_EditorHideFlags"
inline constexpr std::uint32_t kM_Enabled = 355;                   // "m_Enabled"
inline constexpr std::uint32_t kM_ExtensionPtr = 365;              // "m_ExtensionPtr"
inline constexpr std::uint32_t kM_GameObject = 380;                // "m_GameObject"
inline constexpr std::uint32_t kM_Index = 393;                     // "m_Index"
inline constexpr std::uint32_t kM_IsArray = 401;                   // "m_IsArray"
inline constexpr std::uint32_t kM_IsStatic = 411;                  // "m_IsStatic"
inline constexpr std::uint32_t kM_MetaFlag = 422;                  // "m_MetaFlag"
inline constexpr std::uint32_t kM_Name = 433;                      // "m_Name"
inline constexpr std::uint32_t kM_ObjectHideFlags = 440;           // "m_ObjectHideFlags"
inline constexpr std::uint32_t kM_PrefabInternal = 458;            // "m_PrefabInternal"
inline constexpr std::uint32_t kM_PrefabParentObject = 475;        // "m_PrefabParentObject"
inline constexpr std::uint32_t kM_Script = 496;                    // "m_Script"
inline constexpr std::uint32_t kM_StaticEditorFlags = 505;         // "m_StaticEditorFlags"
inline constexpr std::uint32_t kM_Type = 525;                      // "m_Type"
inline constexpr std::uint32_t kM_Version = 532;                   // "m_Version"
inline constexpr std::uint32_t kObject = 542;                      // "Object"
inline constexpr std::uint32_t kPair = 549;                        // "pair"
inline constexpr std::uint32_t kPPtr_Component = 554;              // "PPtr<Component>"
inline constexpr std::uint32_t kPPtr_GameObject = 570;             // "PPtr<GameObject>"
inline constexpr std::uint32_t kPPtr_Material = 587;               // "PPtr<Material>"
inline constexpr std::uint32_t kPPtr_QuenixBehaviour = 602;        // "PPtr<QuenixBehaviour>"
inline constexpr std::uint32_t kPPtr_QuenixScript = 624;           // "PPtr<QuenixScript>"
inline constexpr std::uint32_t kPPtr_Object = 643;                 // "PPtr<Object>"
inline constexpr std::uint32_t kPPtr_Prefab = 656;                 // "PPtr<Prefab>"
inline constexpr std::uint32_t kPPtr_Sprite = 669;                 // "PPtr<Sprite>"
inline constexpr std::uint32_t kPPtr_TextAsset = 682;              // "PPtr<TextAsset>"
inline constexpr std::uint32_t kPPtr_Texture = 698;                // "PPtr<Texture>"
inline constexpr std::uint32_t kPPtr_Texture2D = 712;              // "PPtr<Texture2D>"
inline constexpr std::uint32_t kPPtr_Transform = 728;              // "PPtr<Transform>"
inline constexpr std::uint32_t kPrefab = 744;                      // "Prefab"
inline constexpr std::uint32_t kQuaternionf = 751;                 // "Quaternionf"
inline constexpr std::uint32_t kRectf = 763;                       // "Rectf"
inline constexpr std::uint32_t kRectInt = 769;                     // "RectInt"
inline constexpr std::uint32_t kRectOffset = 777;                  // "RectOffset"
inline constexpr std::uint32_t kSecond = 788;                      // "second"
inline constexpr std::uint32_t kSet = 795;                         // "set"
inline constexpr std::uint32_t kShort = 799;                       // "short"
inline constexpr std::uint32_t kSize = 805;                        // "size"
inline constexpr std::uint32_t kSInt16 = 810;                      // "SInt16"
inline constexpr std::uint32_t kSInt32 = 817;                      // "SInt32"
inline constexpr std::uint32_t kSInt64 = 824;                      // "SInt64"
inline constexpr std::uint32_t kSInt8 = 831;                       // "SInt8"
inline constexpr std::uint32_t kStaticvector = 837;                // "staticvector"
inline constexpr std::uint32_t kString = 850;                      // "string"
inline constexpr std::uint32_t kTextAsset = 857;                   // "TextAsset"
inline constexpr std::uint32_t kTextMesh = 867;                    // "TextMesh"
inline constexpr std::uint32_t kTexture = 876;                     // "Texture"
inline constexpr std::uint32_t kTexture2D = 884;                   // "Texture2D"
inline constexpr std::uint32_t kTransform = 894;                   // "Transform"
inline constexpr std::uint32_t kTypelessData = 904;                // "TypelessData"
inline constexpr std::uint32_t kUInt16 = 917;                      // "UInt16"
inline constexpr std::uint32_t kUInt32 = 924;                      // "UInt32"
inline constexpr std::uint32_t kUInt64 = 931;                      // "UInt64"
inline constexpr std::uint32_t kUInt8 = 938;                       // "UInt8"
inline constexpr std::uint32_t kUnsignedInt = 944;                 // "unsigned int"
inline constexpr std::uint32_t kUnsignedLongLong = 957;            // "unsigned long long"
inline constexpr std::uint32_t kUnsignedShort = 976;               // "unsigned short"
inline constexpr std::uint32_t kVector = 991;                      // "vector"
inline constexpr std::uint32_t kVector2f = 998;                    // "Vector2f"
inline constexpr std::uint32_t kVector3f = 1007;                   // "Vector3f"
inline constexpr std::uint32_t kVector4f = 1016;                   // "Vector4f"
inline constexpr std::uint32_t kM_ScriptingClassIdentifier = 1025; // "m_ScriptingClassIdentifier"
inline constexpr std::uint32_t kGradient = 1052;                   // "Gradient"
inline constexpr std::uint32_t kTypePointer = 1061;                // "Type*"
} // namespace CommonString

// The string at an offset of the buffer; offsets at or past the buffer's end give "".
const char* CommonStringText(std::uint32_t offset);

// True when the pointer lies inside the common-string buffer.
bool IsCommonStringPointer(const char* text);

// The offset of the common string equal to the text, or -1 when the text is not one of them.
// A pointer into the buffer gives its own offset without a text comparison.
std::int32_t FindCommonStringOffset(const char* text);

// True when the offset is where one of the common strings starts.
bool IsCommonStringStart(std::uint32_t offset);
