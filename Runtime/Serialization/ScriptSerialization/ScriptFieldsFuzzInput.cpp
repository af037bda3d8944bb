#include "Runtime/Serialization/ScriptSerialization/ScriptFieldsFuzzInput.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/String.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Serialization/ScriptSerialization/TransferScriptInstance.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cstring>
#include <string>

namespace ScriptFieldsFuzz
{
enum class Mode : std::int16_t
{
    Off = 0,
    On = 3,
};
QUENIX_ENUM(Mode);

struct Offset
{
    QUENIX_STRUCT(Offset);

public:
    std::int64_t wide = 0;
    std::uint16_t narrow = 0;
};

struct Span
{
    QUENIX_STRUCT(Span);

public:
    float start = 0;
    Offset offset;
    bool open = false;
};

class Node : public Quenix::Object
{
    QUENIX_CLASS(Node, Quenix::Object);

public:
    std::int32_t id = 0;
    Quenix::String label;
    Quenix::Array<std::uint8_t> bytes;
};

class Subject : public Quenix::Object
{
    QUENIX_CLASS(Subject, Quenix::Object);

public:
    bool flag = false;
    std::int8_t tiny = 0;
    std::int16_t small = 0;
    std::uint32_t mask = 0;
    std::int64_t big = 0;
    double precise = 0;
    char16_t letter = 0;
    Mode mode = Mode::Off;
    Quenix::String name;
    Span span;
    Quenix::Ref<Node> node;
    Quenix::Array<float> samples;
    Quenix::Array<bool> switches;
    Quenix::List<std::int64_t> history;
    Quenix::Array<Quenix::String> words;
    Quenix::Array<Span> spans;
    Quenix::List<Quenix::Ref<Node>> nodes;
};

const Quenix::ClassInfo& QuenixDescribeEnum(Mode)
{
    static const Quenix::EnumValueInfo values[] = {{"Off", 0}, {"On", 3}};
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<Mode>("Fuzz", "Mode", values);
    return info;
}

const Quenix::ClassInfo& Offset::DescribeQuenixClass()
{
    static const Quenix::FieldInfo fields[] = {Quenix::DescribeField(&Offset::wide, "wide"),
                                               Quenix::DescribeField(&Offset::narrow, "narrow")};
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<Offset>("Fuzz", "Offset", fields, Quenix::Flags(Quenix::kClassSerializable));
    return info;
}

const Quenix::ClassInfo& Span::DescribeQuenixClass()
{
    static const Quenix::FieldInfo fields[] = {Quenix::DescribeField(&Span::start, "start"),
                                               Quenix::DescribeField(&Span::offset, "offset"),
                                               Quenix::DescribeField(&Span::open, "open")};
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<Span>("Fuzz", "Span", fields, Quenix::Flags(Quenix::kClassSerializable));
    return info;
}

const Quenix::ClassInfo& Node::DescribeQuenixClass()
{
    static const Quenix::FieldInfo fields[] = {Quenix::DescribeField(&Node::id, "id"),
                                               Quenix::DescribeField(&Node::label, "label"),
                                               Quenix::DescribeField(&Node::bytes, "bytes")};
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<Node>("Fuzz", "Node", fields, Quenix::Flags(Quenix::kClassSerializable));
    return info;
}

#define FUZZ_FIELD(name) Quenix::DescribeField(&Subject::name, #name)
const Quenix::ClassInfo& Subject::DescribeQuenixClass()
{
    static const Quenix::FieldInfo fields[] = {
        FUZZ_FIELD(flag),    FUZZ_FIELD(tiny),     FUZZ_FIELD(small),   FUZZ_FIELD(mask),  FUZZ_FIELD(big),
        FUZZ_FIELD(precise), FUZZ_FIELD(letter),   FUZZ_FIELD(mode),    FUZZ_FIELD(name),  FUZZ_FIELD(span),
        FUZZ_FIELD(node),    FUZZ_FIELD(samples),  FUZZ_FIELD(switches), FUZZ_FIELD(history), FUZZ_FIELD(words),
        FUZZ_FIELD(spans),   FUZZ_FIELD(nodes),
    };
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Subject>("Fuzz", "Subject", fields);
    return info;
}
#undef FUZZ_FIELD
} // namespace ScriptFieldsFuzz

namespace
{
// True when the read met no damaged data and ended exactly at the end of the bytes.
template <class ReadTransfer>
bool ReadInto(const std::uint8_t* data, std::size_t size, ScriptingObject* instance)
{
    dynamic_array<std::uint8_t> storage;
    storage.Resize(size);
    if (size != 0)
        std::memcpy(storage.data(), data, size);
    MemoryCacheReader reader(storage);
    ReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(reader, 0, storage.size());
    TransferScriptInstance(transfer, instance, &ScriptFieldsFuzz::Subject::StaticClass(), nullptr);
    const bool failed = transfer.GetCachedReader().HasFailed();
    return transfer.GetCachedReader().EndRead() == size && !failed && !transfer.GetCachedReader().HasFailed();
}

dynamic_array<std::uint8_t> WriteOut(ScriptingObject* instance)
{
    dynamic_array<std::uint8_t> storage;
    MemoryCacheWriter writer(storage);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    TransferScriptInstance(transfer, instance, &ScriptFieldsFuzz::Subject::StaticClass(), nullptr);
    transfer.GetCachedWriter().CompleteWriting();
    return storage;
}
bool SameBytes(const dynamic_array<std::uint8_t>& a, const dynamic_array<std::uint8_t>& b)
{
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// The subject's current type tree, as a file of this version stores it.
TypeTree SubjectTree()
{
    Quenix::Ref<ScriptFieldsFuzz::Subject> subject = Quenix::New<ScriptFieldsFuzz::Subject>();
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginNode("Base", "QuenixBehaviour", nullptr, 0);
    TransferScriptInstance(transfer, subject.Get(), &ScriptFieldsFuzz::Subject::StaticClass(), nullptr);
    transfer.EndNode();
    return tree;
}

void GuidedReadInto(const TypeTree& tree, const std::uint8_t* data, std::size_t size, ScriptingObject* instance)
{
    dynamic_array<std::uint8_t> storage;
    storage.Resize(size);
    if (size != 0)
        std::memcpy(storage.data(), data, size);
    MemoryCacheReader reader(storage);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, size, 0, kMemTempAlloc).InitRead(reader, 0, size);
    if (transfer.BeginNode("Base", "QuenixBehaviour", nullptr, 0) != kSafeReadFieldAbsent)
    {
        TransferScriptInstance(transfer, instance, &ScriptFieldsFuzz::Subject::StaticClass(), nullptr);
        transfer.EndNode();
    }
    transfer.GetCachedReader().EndRead();
}

std::string ToJson(ScriptingObject* instance)
{
    JsonWriteTransfer transfer(0);
    TransferScriptInstance(transfer, instance, &ScriptFieldsFuzz::Subject::StaticClass(), nullptr);
    basic_string text;
    transfer.OutputToString(text, 0);
    return std::string(text.c_str(), text.size());
}

void FromJson(const char* text, ScriptingObject* instance)
{
    JsonReadTransfer transfer(text, 0, kMemTempAlloc);
    TransferScriptInstance(transfer, instance, &ScriptFieldsFuzz::Subject::StaticClass(), nullptr);
}

// The bytes as JSON text of a subject; what was read is written, read and written again, and
// the two texts must be equal.
bool JsonRewriteIsStable(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Quenix::Ref<ScriptFieldsFuzz::Subject> read = Quenix::New<ScriptFieldsFuzz::Subject>();
    FromJson(text.c_str(), read.Get());
    const std::string first = ToJson(read.Get());
    Quenix::Ref<ScriptFieldsFuzz::Subject> again = Quenix::New<ScriptFieldsFuzz::Subject>();
    FromJson(first.c_str(), again.Get());
    return ToJson(again.Get()) == first;
}
} // namespace

void RegisterScriptFieldsFuzzClasses()
{
    using namespace ScriptFieldsFuzz;
    Quenix::Image& image = Quenix::RegisterImage("Game.dll");
    const Quenix::ClassInfo* classes[] = {&Quenix::ClassOf<Mode>(), &Offset::StaticClass(), &Span::StaticClass(),
                                          &Node::StaticClass(), &Subject::StaticClass()};
    for (const Quenix::ClassInfo* info : classes)
        if (image.FindClass(info->classNamespace, info->name) == nullptr)
            image.AddClass(*info);
}

int ReadScriptFieldsFuzzInput(const std::uint8_t* data, std::size_t size)
{
    using ScriptFieldsFuzz::Subject;
    Quenix::Ref<Subject> swapped = Quenix::New<Subject>();
    ReadInto<StreamReadSwapTransfer>(data, size, swapped.Get());

    Quenix::Ref<Subject> native = Quenix::New<Subject>();
    const bool whole = ReadInto<StreamReadTransfer>(data, size, native.Get());
    const dynamic_array<std::uint8_t> first = WriteOut(native.Get());
    Quenix::Ref<Subject> again = Quenix::New<Subject>();
    ReadInto<StreamReadTransfer>(first.data(), first.size(), again.Get());
    const dynamic_array<std::uint8_t> second = WriteOut(again.Get());
    if (!SameBytes(first, second))
        return kScriptFieldsRewriteDiffers;

    // Guided by the current tree the same bytes read as the stream read reads them.
    const TypeTree tree = SubjectTree();
    Quenix::Ref<Subject> guided = Quenix::New<Subject>();
    GuidedReadInto(tree, data, size, guided.Get());
    if (whole && !SameBytes(WriteOut(guided.Get()), first))
        return kScriptFieldsRewriteDiffers;

    if (!JsonRewriteIsStable(data, size))
        return kScriptFieldsRewriteDiffers;
    return whole ? kScriptFieldsReadWhole : kScriptFieldsReadShort;
}
