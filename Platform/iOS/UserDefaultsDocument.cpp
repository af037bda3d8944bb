#include "Platform/iOS/UserDefaultsDocument.h"

#include "Runtime/Core/Utilities/ExactJsonNumberHandler.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr const char* kFormatName = "velta-user-defaults";
constexpr int kFormatVersion = 1;

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>;

void WriteString(JsonWriter& writer, const std::string& text)
{
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void WriteValue(JsonWriter& writer, const UserDefaultsValue& value)
{
    writer.StartObject();
    writer.Key("type");
    if (value.IsString())
    {
        writer.String("string");
        writer.Key("value");
        WriteString(writer, value.text);
    }
    else
    {
        const char encoding[2] = {value.NumberEncoding(), '\0'};
        writer.String(encoding);
        writer.Key("value");
        if (value.encoding == 'c')
            writer.Bool(value.integer != 0);
        else if (value.encoding == 'q')
            writer.Int64(value.integer);
        else
            writer.Double(value.real);
    }
    writer.EndObject();
}

// The float that a stored "f" number stands for. The parser may land a hair beyond the
// largest float for a value written from it; that still counts as the largest float. A finite
// number clearly beyond the range cannot have been written for a float (and converting it
// would be undefined): false.
bool StoredFloat(double value, float& out)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    constexpr double kTolerance = kLargest * (1.0 + 1.0 / (1 << 24));
    if (std::isfinite(value) && std::fabs(value) > kLargest)
    {
        if (std::fabs(value) > kTolerance)
            return false;
        value = std::copysign(kLargest, value);
    }
    out = static_cast<float>(value);
    return true;
}

std::string StringOf(const rapidjson::Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// The value of one entry, or false when the entry is not of the document's form.
bool ReadValue(const rapidjson::Value& entry, UserDefaultsValue& out)
{
    if (!entry.IsObject() || !entry.HasMember("type") || !entry.HasMember("value") ||
        !entry["type"].IsString())
        return false;
    const std::string type = StringOf(entry["type"]);
    const rapidjson::Value& value = entry["value"];
    float real = 0.0f;
    if (type == "string" && value.IsString())
        out = UserDefaultsValue::String(StringOf(value));
    else if (type == "c" && value.IsBool())
        out = UserDefaultsValue::Boolean(value.GetBool());
    else if (type == "q" && value.IsInt64())
        out = UserDefaultsValue::Integer(value.GetInt64());
    else if (type == "f" && value.IsNumber() && StoredFloat(value.GetDouble(), real))
        out = UserDefaultsValue::Float(real);
    else if (type == "d" && value.IsNumber())
        out = UserDefaultsValue::Double(value.GetDouble());
    else
        return false;
    return true;
}
} // namespace

std::string WriteUserDefaultsDocument(const UserDefaultsMap& values)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("format");
    writer.String(kFormatName);
    writer.Key("version");
    writer.Int(kFormatVersion);
    writer.Key("values");
    writer.StartObject();
    for (const auto& [key, value] : values)
    {
        WriteString(writer, key);
        WriteValue(writer, value);
    }
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool ReadUserDefaultsDocument(const std::string& document, UserDefaultsMap& values,
                              std::string& error)
{
    rapidjson::Document root;
    rapidjson::ParseResult parsed;
    auto generate = [&](rapidjson::Document& target)
    {
        rapidjson::MemoryStream memory(document.data(), document.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
        ExactJsonNumberHandler<rapidjson::Document> handler(target);
        rapidjson::Reader reader;
        // Iterative: a damaged file that nests without end must not exhaust the stack. Numbers
        // are converted exactly, so a double reads back as the very double that was written.
        parsed = reader.Parse<rapidjson::kParseNanAndInfFlag | rapidjson::kParseIterativeFlag |
                              kJsonExactNumberParseFlags>(stream, handler);
        return !parsed.IsError();
    };
    root.Populate(generate);
    if (parsed.IsError())
    {
        error = std::string(rapidjson::GetParseError_En(parsed.Code())) + " at offset " +
                std::to_string(parsed.Offset());
        return false;
    }
    if (!root.IsObject() || !root.HasMember("format") || !root["format"].IsString() ||
        std::strcmp(root["format"].GetString(), kFormatName) != 0)
    {
        error = "not a user-defaults document";
        return false;
    }
    if (!root.HasMember("version") || !root["version"].IsInt() ||
        root["version"].GetInt() != kFormatVersion)
    {
        error = "unsupported version";
        return false;
    }
    if (!root.HasMember("values") || !root["values"].IsObject())
    {
        error = "no values";
        return false;
    }
    UserDefaultsMap read;
    for (const auto& member : root["values"].GetObject())
    {
        UserDefaultsValue value;
        if (!ReadValue(member.value, value))
        {
            error = "malformed value of key '" + StringOf(member.name) + "'";
            return false;
        }
        read[StringOf(member.name)] = std::move(value);
    }
    values = std::move(read);
    return true;
}
