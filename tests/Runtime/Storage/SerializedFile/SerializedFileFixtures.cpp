#include "tests/Runtime/Storage/SerializedFile/SerializedFileFixtures.h"

#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReader.h"

namespace
{
void AppendNestedRecord(FileBytesBuilder& out, std::uint32_t version, const char* type,
                        const char* name, std::int32_t byteSize, std::int32_t index,
                        std::uint32_t metaFlags, std::int32_t childCount)
{
    out.Text(type).Text(name).Put<std::int32_t>(byteSize);
    if (version == 2)
        out.Zeros(4);
    if (version != 3)
        out.Put<std::int32_t>(index);
    out.Put<std::int32_t>(0).Put<std::int32_t>(1);
    if (version != 3)
        out.Put<std::uint32_t>(metaFlags);
    out.Put<std::int32_t>(childCount);
}

void AppendBlobNode(FileBytesBuilder& out, std::uint8_t level, std::uint32_t typeOffset,
                    std::uint32_t nameOffset, std::int32_t byteSize, std::int32_t index,
                    std::uint32_t metaFlags)
{
    out.Put<std::uint16_t>(1).Put<std::uint8_t>(level).Put<std::uint8_t>(0);
    out.Put<std::uint32_t>(typeOffset).Put<std::uint32_t>(nameOffset);
    out.Put<std::int32_t>(byteSize).Put<std::int32_t>(index).Put<std::uint32_t>(metaFlags);
}
} // namespace

void AppendFixtureTree(FileBytesBuilder& out, std::uint32_t version, const char* rootType,
                       const std::vector<FixtureField>& fields)
{
    std::int32_t rootSize = 0;
    for (const FixtureField& field : fields)
        rootSize = field.byteSize < 0 || rootSize < 0 ? -1 : rootSize + field.byteSize;
    if (!TypeTreeUsesBlobForm(static_cast<int>(version)))
    {
        AppendNestedRecord(out, version, rootType, "Base", rootSize, 0, 0,
                           static_cast<std::int32_t>(fields.size()));
        std::int32_t index = 1;
        for (const FixtureField& field : fields)
            AppendNestedRecord(out, version, field.type, field.name, field.byteSize, index++,
                               field.metaFlags, 0);
        return;
    }
    // Every text goes into the tree's own buffer, so the fixture needs no common-string table.
    std::string strings;
    auto intern = [&strings](const char* text)
    {
        const auto offset = static_cast<std::uint32_t>(strings.size());
        strings += text;
        strings.push_back('\0');
        return offset;
    };
    const std::uint32_t rootTypeOffset = intern(rootType);
    const std::uint32_t baseOffset = intern("Base");
    std::vector<std::pair<std::uint32_t, std::uint32_t>> offsets;
    for (const FixtureField& field : fields)
    {
        const std::uint32_t typeOffset = intern(field.type);
        offsets.emplace_back(typeOffset, intern(field.name));
    }
    out.Put<std::uint32_t>(static_cast<std::uint32_t>(fields.size() + 1));
    out.Put<std::uint32_t>(static_cast<std::uint32_t>(strings.size()));
    AppendBlobNode(out, 0, rootTypeOffset, baseOffset, rootSize, 0, 0);
    for (std::size_t i = 0; i < fields.size(); ++i)
        AppendBlobNode(out, 1, offsets[i].first, offsets[i].second, fields[i].byteSize,
                       static_cast<std::int32_t>(i + 1), fields[i].metaFlags);
    out.Append(strings.data(), strings.size());
}

std::vector<std::uint8_t> BuildFixtureFile(const FixtureDescription& d)
{
    const std::uint32_t v = d.version;
    FileBytesBuilder meta(d.bigEndian);
    if (v >= 7)
        meta.Text(d.engineVersion != nullptr ? d.engineVersion : GetEngineVersionText());
    if (v >= 8)
        meta.Put<std::int32_t>(d.platform);
    if (v >= 13)
        meta.Put<std::uint8_t>(d.typeTreeFlag);
    const bool trees = v < 13 || d.typeTreeFlag != 0;

    meta.Put<std::int32_t>(1);
    meta.Put<std::int32_t>(d.classId);
    if (v >= 16)
        meta.Put<std::uint8_t>(0);
    if (v >= 17)
        meta.Put<std::int16_t>(d.typeScriptIndex);
    if (v >= 13)
    {
        if (d.classId == 114 || d.classId < 0)
            meta.Zeros(16);
        meta.Put<std::uint32_t>(1).Put<std::uint32_t>(2).Put<std::uint32_t>(3).Put<std::uint32_t>(
            4);
    }
    if (trees)
        AppendFixtureTree(meta, v, "SerializedFileTestObject", d.fields);
    if (v >= 7 && v <= 13)
        meta.Put<std::uint32_t>(0);

    FileBytesBuilder data(d.bigEndian);
    meta.Put<std::int32_t>(static_cast<std::int32_t>(d.objects.size()));
    for (const auto& object : d.objects)
    {
        while (data.Bytes().size() % 8 != 0)
            data.Put<std::uint8_t>(0);
        const auto start = static_cast<std::uint32_t>(data.Bytes().size() + (v < 9 ? 20 : 0));
        data.Put<std::int32_t>(object.value).Put<float>(object.scale).Zeros(object.extraBytes);
        if (v >= 14)
            meta.Align4().Put<std::int64_t>(object.localId);
        else
            meta.Put<std::int32_t>(static_cast<std::int32_t>(object.localId));
        meta.Put<std::uint32_t>(start).Put<std::uint32_t>(8 + object.extraBytes);
        meta.Put<std::uint32_t>(v >= 16 ? 0u : static_cast<std::uint32_t>(d.classId));
        if (v <= 15)
            meta.Put<std::int16_t>(object.classId);
        if (v <= 10)
            meta.Zeros(2);
        if (v >= 11 && v <= 16)
            meta.Put<std::int16_t>(object.scriptTypeIndex);
        if (v == 15 || v == 16)
            meta.Put<std::uint8_t>(0);
    }
    if (v >= 11)
    {
        meta.Put<std::int32_t>(static_cast<std::int32_t>(d.scriptTypes.size()));
        for (const LocalObjectIdentifier& script : d.scriptTypes)
        {
            meta.Put<std::int32_t>(script.fileIndex);
            if (v >= 14)
                meta.Align4().Put<std::int64_t>(script.localIdentifierInFile);
            else
                meta.Put<std::int32_t>(static_cast<std::int32_t>(script.localIdentifierInFile));
        }
    }
    meta.Put<std::int32_t>(static_cast<std::int32_t>(d.externals.size()));
    for (const std::string& path : d.externals)
    {
        if (v >= 6)
            meta.Text("");
        if (v >= 5)
            meta.Zeros(16).Put<std::int32_t>(0);
        meta.Text(path.c_str());
    }
    if (v >= 5)
        meta.Text("");
    meta.Zeros(d.trailingMetadataBytes);
    return AssembleFile(v, d.bigEndian, meta.Bytes(), data.Bytes());
}
