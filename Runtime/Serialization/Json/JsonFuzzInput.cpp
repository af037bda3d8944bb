#include "Runtime/Serialization/Json/JsonFuzzInput.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/AnimationCurveSerializeTraits.h"
#include "Runtime/Serialization/BitFieldSerializeTraits.h"
#include "Runtime/Serialization/ColorRGBA32SerializeTraits.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/GradientSerializeTraits.h"
#include "Runtime/Serialization/Json/JsonMetaFlags.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Serialization/MathSerializeTraits.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct FuzzLeaf
{
    std::int32_t m_Number = 0;
    basic_string m_Text;
    dynamic_array<Vector3f> m_Points;
    dynamic_array<dynamic_array<std::int32_t>> m_Grid;

    static const char* TypeName() { return "FuzzLeaf"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Number, "number");
        transfer.Transfer(m_Text, "text");
        transfer.Transfer(m_Points, "points");
        transfer.Transfer(m_Grid, "grid");
    }
};

struct FuzzBranch
{
    std::int32_t m_SeenVersion = 0;
    FuzzLeaf m_Leaf;
    dynamic_array<FuzzLeaf> m_Leaves;
    std::pair<std::int32_t, basic_string> m_Pair;

    static const char* TypeName() { return "FuzzBranch"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsReading())
            m_SeenVersion = transfer.GetVersion();
        transfer.Transfer(m_Leaf, "leaf");
        transfer.Transfer(m_Leaves, "leaves");
        transfer.Transfer(m_Pair, "pair");
    }
};

struct FuzzRecord
{
    std::int8_t m_Int8 = 0;
    std::int16_t m_Int16 = 0;
    std::int32_t m_Int32 = 0;
    std::uint8_t m_UInt8 = 0;
    std::uint8_t m_ByteAsBool = 0;
    std::uint16_t m_UInt16 = 0;
    std::uint32_t m_UInt32 = 0;
    std::int64_t m_Int64 = 0;
    std::uint64_t m_UInt64 = 0;
    std::int64_t m_HexInt64 = 0;
    std::uint64_t m_HexUInt64 = 0;
    float m_Float = 0.0f;
    double m_Double = 0.0;
    bool m_Bool = false;
    char m_Char = 0;
    basic_string m_String;
    std::int32_t m_Skippable = 0;
    Vector2f m_Vector2;
    Vector3f m_Vector3;
    Vector4f m_Vector4;
    Quaternionf m_Rotation;
    ColorRGBA m_Color;
    ColorRGBA32 m_Color32;
    Matrix4x4f m_Matrix;
    Rectf m_Rect;
    RectOffset m_Offset;
    AABB m_Bounds;
    BitField m_Mask;
    AnimationCurve m_Curve;
    Gradient m_Gradient;
    dynamic_array<std::int32_t> m_Ints;
    dynamic_array<float> m_Floats;
    dynamic_array<basic_string> m_Strings;
    dynamic_array<std::uint64_t> m_HexValues;
    std::vector<std::uint8_t> m_Bytes;
    dynamic_array<AnimationCurve> m_Curves;
    dynamic_array<Gradient> m_Gradients;
    FuzzBranch m_Branch;
    dynamic_array<FuzzBranch> m_Branches;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_Int8, "int8");
        transfer.Transfer(m_Int16, "int16");
        transfer.Transfer(m_Int32, "int32");
        transfer.Transfer(m_UInt8, "uint8");
        transfer.Transfer(m_ByteAsBool, "byteAsBool", kMetaJsonByteAsBool);
        transfer.Transfer(m_UInt16, "uint16");
        transfer.Transfer(m_UInt32, "uint32");
        transfer.Transfer(m_Int64, "int64");
        transfer.Transfer(m_UInt64, "uint64");
        transfer.Transfer(m_HexInt64, "hexInt64", kMetaJsonHexadecimal64);
        transfer.Transfer(m_HexUInt64, "hexUInt64", kMetaJsonHexadecimal64);
        transfer.Transfer(m_Float, "float");
        transfer.Transfer(m_Double, "double");
        transfer.Transfer(m_Bool, "bool");
        transfer.Transfer(m_Char, "char");
        transfer.Transfer(m_String, "string");
        transfer.Transfer(m_Skippable, "skippable", kMetaJsonSkippable);
        transfer.Transfer(m_Vector2, "vector2");
        transfer.Transfer(m_Vector3, "vector3");
        transfer.Transfer(m_Vector4, "vector4");
        transfer.Transfer(m_Rotation, "rotation");
        transfer.Transfer(m_Color, "color");
        transfer.Transfer(m_Color32, "color32");
        transfer.Transfer(m_Matrix, "matrix");
        transfer.Transfer(m_Rect, "rect");
        transfer.Transfer(m_Offset, "offset");
        transfer.Transfer(m_Bounds, "bounds");
        transfer.Transfer(m_Mask, "mask");
        transfer.Transfer(m_Curve, "curve");
        transfer.Transfer(m_Gradient, "gradient");
        transfer.Transfer(m_Ints, "ints");
        transfer.Transfer(m_Floats, "floats");
        transfer.Transfer(m_Strings, "strings");
        transfer.Transfer(m_HexValues, "hexValues", kMetaJsonHexadecimal64);
        transfer.Transfer(m_Bytes, "bytes", kMetaJsonByteAsBool);
        transfer.Transfer(m_Curves, "curves");
        transfer.Transfer(m_Gradients, "gradients");
        transfer.Transfer(m_Branch, "branch");
        transfer.Transfer(m_Branches, "branches");
    }
};

// The options are taken from the text's length, so that both settings of the skip option are
// reached without a byte of the text given up for them.
TransferFlags OptionsFor(std::size_t size)
{
    return (size & 1) != 0 ? kJsonTransferSkipMarkedFields : 0;
}

basic_string WriteRecord(FuzzRecord& record, TransferFlags options, int outputFlags = 0)
{
    JsonWriteTransfer writer(options);
    record.Transfer(writer);
    basic_string text;
    writer.OutputToString(text, outputFlags);
    return text;
}

// The record read from the text, written again compactly; empty when the text does not parse.
basic_string Rewrite(const char* text, TransferFlags options)
{
    FuzzRecord record;
    JsonReadTransfer reader(text, options, kMemTempAlloc);
    if (reader.HasParseError())
        return basic_string();
    record.Transfer(reader);
    return WriteRecord(record, options);
}
} // namespace

JsonFuzzResult ReadJsonFuzzInput(const std::uint8_t* data, std::size_t size)
{
    const TransferFlags options = OptionsFor(size);
    // A NUL-terminated copy; a NUL inside the bytes ends the text there, as it would for a caller.
    std::string text(reinterpret_cast<const char*>(data), size);
    FuzzRecord first;
    {
        JsonReadTransfer reader(text.c_str(), options, kMemTempAlloc);
        if (reader.HasParseError())
            return JsonFuzzResult::kNotParsed;
        first.Transfer(reader);
    }
    {
        // The same text read in place gives what the copy gave.
        FuzzRecord inPlace;
        JsonReadTransfer reader(text.data(), options, kMemTempAlloc, true);
        inPlace.Transfer(reader);
        if (WriteRecord(inPlace, options) != WriteRecord(first, options))
            return JsonFuzzResult::kUnstable;
    }
    // What was read, written and read again writes the same text, compact or indented.
    const basic_string written = WriteRecord(first, options);
    if (Rewrite(written.c_str(), options) != written)
        return JsonFuzzResult::kUnstable;
    const basic_string indented = WriteRecord(first, options, kJsonOutputIndented);
    if (Rewrite(indented.c_str(), options) != written)
        return JsonFuzzResult::kUnstable;
    return JsonFuzzResult::kParsed;
}
