#include "Runtime/Serialization/ScriptSerialization/TypeTreeScriptFieldHandlers.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptGUIStyleField.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptInstanceAccess.h"
#include "Runtime/Serialization/ScriptSerialization/TransferScriptInstance.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"

#include <cstdint>
#include <string>

namespace
{
using Build = TypeTreeBuildTransfer;
// Describes one value as a node named `name` whose data lies at `address` (null: none).
using Describe = void (*)(Build& transfer, const char* name, const char* address, std::uint32_t metaFlags);

constexpr std::uint32_t kVectorNodeFlag = 0x200000;

Build& TransferOf(SerializationCommandContext& context)
{
    return *static_cast<Build*>(context.transfer);
}

const char* FieldAddress(const SerializationCommand& command, const SerializationCommandContext& context)
{
    if (context.instance.base == nullptr)
        return nullptr;
    return static_cast<const char*>(ScriptFieldAddress(context.instance, command.info.offset));
}

const char* At(const char* address, std::size_t offset)
{
    return address != nullptr ? address + offset : nullptr;
}

void Leaf(Build& transfer, const char* name, const char* type, const char* address, std::uint32_t metaFlags,
          std::int32_t size)
{
    transfer.BeginNode(name, type, address, metaFlags);
    transfer.SetByteSize(size);
    transfer.EndNode();
}

template <const char* kType, std::int32_t kSize>
void DescribeLeaf(Build& transfer, const char* name, const char* address, std::uint32_t metaFlags)
{
    Leaf(transfer, name, kType, address, metaFlags, kSize);
}

constexpr char kInt[] = "int";
constexpr char kUInt8[] = "UInt8";
constexpr char kFloat[] = "float";
constexpr char kSInt16[] = "SInt16";
constexpr char kSInt64[] = "SInt64";
constexpr char kUInt16[] = "UInt16";
constexpr char kSInt8[] = "SInt8";
constexpr char kUInt32[] = "unsigned int";
constexpr char kUInt64[] = "UInt64";
constexpr char kDouble[] = "double";

// A value type of float members, in declaration order.
struct FloatMembers
{
    const char* type;
    const char* names[4];
    int count;
    std::uint32_t nodeFlags;
    int version;
    std::uint32_t memberFlags;
};

constexpr FloatMembers kVector2{"Vector2f", {"x", "y"}, 2, kVectorNodeFlag, 0, 0};
constexpr FloatMembers kVector3{"Vector3f", {"x", "y", "z"}, 3, kVectorNodeFlag, 0, 0};
constexpr FloatMembers kVector4{"Vector4f", {"x", "y", "z", "w"}, 4, kVectorNodeFlag, 0, 0};
constexpr FloatMembers kQuaternion{"Quaternionf", {"x", "y", "z", "w"}, 4, kVectorNodeFlag, 0, 0};
constexpr FloatMembers kColor{"ColorRGBA", {"r", "g", "b", "a"}, 4, kVectorNodeFlag, 0, 1};
constexpr FloatMembers kRect{"Rectf", {"x", "y", "width", "height"}, 4, 0, 2, 0};

template <const FloatMembers& kLayout>
void DescribeFloats(Build& transfer, const char* name, const char* address, std::uint32_t metaFlags)
{
    transfer.BeginNode(name, kLayout.type, address, metaFlags | kLayout.nodeFlags);
    if (kLayout.version != 0)
        transfer.SetClassVersion(kLayout.version);
    for (int i = 0; i < kLayout.count; ++i)
        Leaf(transfer, kLayout.names[i], kFloat, At(address, 4 * i), kLayout.memberFlags, 4);
    transfer.EndNode();
}

void DescribeBounds(Build& transfer, const char* name, const char* address, std::uint32_t metaFlags)
{
    transfer.BeginNode(name, "AABB", address, metaFlags);
    DescribeFloats<kVector3>(transfer, "m_Center", address, 0);
    DescribeFloats<kVector3>(transfer, "m_Extent", At(address, 12), 0);
    transfer.EndNode();
}

void DescribeMatrix(Build& transfer, const char* name, const char* address, std::uint32_t metaFlags)
{
    static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                           "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    transfer.BeginNode(name, "Matrix4x4f", address, metaFlags);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            Leaf(transfer, kNames[row * 4 + column], kFloat, At(address, 4 * (column * 4 + row)), 0, 4);
    transfer.EndNode();
}

void DescribeColor32(Build& transfer, const char* name, const char* address, std::uint32_t metaFlags)
{
    transfer.BeginNode(name, "ColorRGBA", address, metaFlags);
    transfer.SetClassVersion(2);
    Leaf(transfer, "rgba", kUInt32, address, 1, 4);
    transfer.EndNode();
}

void DescribeLayerMask(Build& transfer, const char* name, const char* address, std::uint32_t metaFlags)
{
    transfer.BeginNode(name, "BitField", address, metaFlags);
    transfer.SetClassVersion(2);
    Leaf(transfer, "m_Bits", kUInt32, address, 0x400001, 4);
    transfer.EndNode();
}

void DescribePropertyName(Build& transfer, const char* name, const char* address, std::uint32_t metaFlags)
{
    transfer.BeginNode(name, "string", address, metaFlags);
    Leaf(transfer, "id", kInt, address, 0, 4);
    transfer.Align();
    transfer.EndNode();
}

void DescribeString(Build& transfer, const char* name, const char* address, std::uint32_t metaFlags)
{
    transfer.BeginNode(name, "string", address, metaFlags);
    transfer.AddArrayNode("Array", "Array", nullptr, 1);
    Leaf(transfer, "data", "char", nullptr, 0, 1);
    transfer.EndNodeVariableSize();
    transfer.Align();
    transfer.EndNode();
}

// The field holds a script object wrapping the record, so no field offset is recorded.
void DescribeRectOffset(Build& transfer, const char* name, const char*, std::uint32_t metaFlags)
{
    transfer.BeginNode(name, "RectOffset", nullptr, metaFlags);
    for (const char* member : {"m_Left", "m_Right", "m_Top", "m_Bottom"})
        Leaf(transfer, member, kInt, nullptr, 0, 4);
    transfer.EndNode();
}

// Where alignment follows a value and an array of it.
enum AlignRule
{
    kAlignNone,
    kAlignValueAndVector,      // after a value; after "Array" and after "vector"
    kAlignValueAndVectorOnly,  // after a value; after "vector" only
};

template <Describe kDescribe, AlignRule kAlign>
void DescribeValueField(const SerializationCommand& command, SerializationCommandContext& context)
{
    Build& transfer = TransferOf(context);
    kDescribe(transfer, command.info.name, FieldAddress(command, context), command.info.metaFlags);
    if constexpr (kAlign != kAlignNone)
        transfer.Align();
}

void BeginVector(Build& transfer, const char* name, std::uint32_t metaFlags)
{
    transfer.BeginNode(name, "vector", nullptr, metaFlags);
    transfer.AddArrayNode("Array", "Array", nullptr, 0);
}

template <AlignRule kAlign>
void EndVector(Build& transfer)
{
    transfer.EndNodeVariableSize();
    if constexpr (kAlign == kAlignValueAndVector)
        transfer.Align();
    transfer.EndNode();
    if constexpr (kAlign != kAlignNone)
        transfer.Align();
}

template <Describe kDescribe, AlignRule kAlign>
void DescribeArrayField(const SerializationCommand& command, SerializationCommandContext& context)
{
    Build& transfer = TransferOf(context);
    BeginVector(transfer, command.info.name, command.info.metaFlags);
    kDescribe(transfer, "data", nullptr, 0);
    EndVector<kAlign>(transfer);
}

// ---- engine object references --------------------------------------------------------------

void DescribeReference(Build& transfer, const char* name, const ScriptingClass* referenced, const char* address,
                       std::uint32_t metaFlags)
{
    const std::string type = std::string("PPtr<$") + ScriptingClassName(referenced) + ">";
    transfer.BeginNode(name, type.c_str(), address, metaFlags);
    Leaf(transfer, "m_FileID", kInt, address, 1, 4);
    Leaf(transfer, "m_PathID", kSInt64, nullptr, 1, 8);
    transfer.EndNode();
}

void DescribeReferenceField(const SerializationCommand& command, SerializationCommandContext& context)
{
    DescribeReference(TransferOf(context), command.info.name, command.info.fieldClass, FieldAddress(command, context),
                      command.info.metaFlags);
}

void DescribeReferenceArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    Build& transfer = TransferOf(context);
    BeginVector(transfer, command.info.name, command.info.metaFlags);
    DescribeReference(transfer, "data", command.info.elementClass, nullptr, 0);
    EndVector<kAlignNone>(transfer);
}

// ---- executors -------------------------------------------------------------------------------

// Neither serialization callback runs while a tree is built.
void SkipCallback(const SerializationCommand&, SerializationCommandContext&)
{
}

void DescribeArrayCommand(const SerializationCommand& command, SerializationCommandContext& context)
{
    RunScriptArrayCommand(command, context, ScriptArrayUse::kDescribe);
}

void DescribeNestedClass(const SerializationCommand& command, SerializationCommandContext& context)
{
    const SerializationCommand* begin = nullptr;
    const SerializationCommand* end = nullptr;
    TakeNestedCommands(command, context, begin, end);
    // A null field of a class type receives its instance here, as a read would give it one.
    Quenix::Ref<Quenix::Object> keepAlive;
    const ScriptInstanceRef nested = NestedScriptInstance(command.info, context.instance, keepAlive);
    Build& transfer = TransferOf(context);
    transfer.BeginNode(command.info.name, command.info.className, FieldAddress(command, context),
                       command.info.metaFlags);
    RunSerializationCommands(begin, end, context.transfer, nested);
    transfer.EndNode();
}

void DescribeNestedArray(const SerializationCommand& command, SerializationCommandContext& context)
{
    const SerializationCommand* begin = nullptr;
    const SerializationCommand* end = nullptr;
    TakeNestedCommands(command, context, begin, end);
    const ScriptingClass* elementClass = command.info.elementClass;
    const char* elementName = elementClass != nullptr ? ScriptingClassName(elementClass) : "Generic Quenix";
    Build& transfer = TransferOf(context);
    transfer.BeginNode(command.info.name, elementName, nullptr, command.info.metaFlags);
    transfer.AddArrayNode("Array", "Array", nullptr, 0);
    transfer.BeginNode("data", elementName, nullptr, 0);
    RunSerializationCommands(begin, end, context.transfer, {1, nullptr, elementClass, -1});
    transfer.EndNode();
    transfer.EndNodeVariableSize();
    transfer.EndNode();
}
} // namespace

void BuildTypeTreeHandlerTable(ScriptFieldHandlerTable& table)
{
#define VELTA_LAYOUT(Function, Align) {&DescribeValueField<Function, Align>, &DescribeArrayField<Function, Align>}
    ScriptFieldHandlerPair pairs[kBuiltinScriptFieldClassCount] = {};
    pairs[kFieldInt32] = VELTA_LAYOUT((&DescribeLeaf<kInt, 4>), kAlignNone);
    pairs[kFieldSingle] = VELTA_LAYOUT((&DescribeLeaf<kFloat, 4>), kAlignNone);
    pairs[kFieldString] = VELTA_LAYOUT(&DescribeString, kAlignNone);
    pairs[kFieldVector3] = VELTA_LAYOUT(&DescribeFloats<kVector3>, kAlignNone);
    pairs[kFieldVector2] = VELTA_LAYOUT(&DescribeFloats<kVector2>, kAlignNone);
    pairs[kFieldQuaternion] = VELTA_LAYOUT(&DescribeFloats<kQuaternion>, kAlignNone);
    pairs[kFieldColor] = VELTA_LAYOUT(&DescribeFloats<kColor>, kAlignNone);
    pairs[kFieldBounds] = VELTA_LAYOUT(&DescribeBounds, kAlignNone);
    pairs[kFieldByte] = VELTA_LAYOUT((&DescribeLeaf<kUInt8, 1>), kAlignValueAndVector);
    pairs[kFieldInt16] = VELTA_LAYOUT((&DescribeLeaf<kSInt16, 2>), kAlignValueAndVectorOnly);
    pairs[kFieldInt64] = VELTA_LAYOUT((&DescribeLeaf<kSInt64, 8>), kAlignNone);
    pairs[kFieldVector4] = VELTA_LAYOUT(&DescribeFloats<kVector4>, kAlignNone);
    pairs[kFieldRect] = VELTA_LAYOUT(&DescribeFloats<kRect>, kAlignNone);
    pairs[kFieldMatrix4x4] = VELTA_LAYOUT(&DescribeMatrix, kAlignNone);
    pairs[kFieldColor32] = VELTA_LAYOUT(&DescribeColor32, kAlignNone);
    pairs[kFieldLayerMask] = VELTA_LAYOUT(&DescribeLayerMask, kAlignNone);
    pairs[kFieldPropertyName] = VELTA_LAYOUT(&DescribePropertyName, kAlignNone);
    pairs[kFieldSByte] = VELTA_LAYOUT((&DescribeLeaf<kSInt8, 1>), kAlignValueAndVectorOnly);
    pairs[kFieldUInt16] = VELTA_LAYOUT((&DescribeLeaf<kUInt16, 2>), kAlignValueAndVectorOnly);
    pairs[kFieldUInt32] = VELTA_LAYOUT((&DescribeLeaf<kUInt32, 4>), kAlignNone);
    pairs[kFieldUInt64] = VELTA_LAYOUT((&DescribeLeaf<kUInt64, 8>), kAlignNone);
    pairs[kFieldDouble] = VELTA_LAYOUT((&DescribeLeaf<kDouble, 8>), kAlignNone);
    pairs[kFieldRectOffset] = VELTA_LAYOUT(&DescribeRectOffset, kAlignNone);
    pairs[kFieldGUIStyle] = GUIStyleTypeTreeHandlers();
#undef VELTA_LAYOUT
    AddBuiltinScriptFieldHandlers(table, pairs);
    table.callbackExecutor = &SkipCallback;
    table.arrayExecutor = &DescribeArrayCommand;
    table.nestedClassExecutor = &DescribeNestedClass;
    table.nestedArrayExecutor = &DescribeNestedArray;
    table.engineObjectEntry = {GetCoreScriptingClasses().object, &DescribeReferenceField, &DescribeReferenceArray, 0,
                               1};
}
