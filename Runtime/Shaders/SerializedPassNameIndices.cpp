#include "Runtime/Shaders/SerializedShader.h"

#include <unordered_map>

// The pass's name table: sub-program records carry names in memory and indices into this
// table in the stream, so a name several variants use is stored once.
namespace
{
using NameTable = std::map<basic_string, std::int32_t>;
using IndexToName = std::unordered_map<std::int32_t, const basic_string*>;

std::int32_t GetOrAdd(NameTable& table, const basic_string& name)
{
    const auto found = table.find(name);
    if (found != table.end())
        return found->second;
    const auto index = static_cast<std::int32_t>(table.size());
    table.emplace(name, index);
    return index;
}

template <class Record>
void AssignIndices(NameTable& table, std::vector<Record>& records)
{
    for (Record& record : records)
        record.m_NameIndex = GetOrAdd(table, record.m_Name);
}

template <class Record>
void ResolveNames(const IndexToName& names, std::vector<Record>& records)
{
    for (Record& record : records)
    {
        if (record.m_NameIndex == -1)
            continue;
        const auto found = names.find(record.m_NameIndex);
        if (found != names.end())
            record.m_Name = *found->second;
    }
}

// Every named list of a sub-program, in table order.
template <class Visit>
void ForEachNamedList(SerializedSubProgram& subProgram, Visit&& visit)
{
    visit(subProgram.m_VectorParams);
    visit(subProgram.m_MatrixParams);
    visit(subProgram.m_TextureParams);
    visit(subProgram.m_UAVParams);
    visit(subProgram.m_ConstantBuffers);
    for (ConstantBuffer& buffer : subProgram.m_ConstantBuffers)
    {
        visit(buffer.m_VectorParams);
        visit(buffer.m_MatrixParams);
    }
    visit(subProgram.m_ConstantBufferBindings);
    visit(subProgram.m_BufferParams);
}

template <class Visit>
void ForEachPresentSubProgram(SerializedPass& pass, Visit&& visit)
{
    for (int type = 0; type < SerializedPass::kProgramTypeCount; ++type)
        if ((pass.m_ProgramMask >> type) & 1u)
            for (SerializedSubProgram& subProgram : pass.m_Programs[type].m_SubPrograms)
                visit(subProgram);
}
} // namespace

void SerializedPass::BuildNameIndices()
{
    m_NameIndices.clear();
    ForEachPresentSubProgram(*this, [&](SerializedSubProgram& subProgram) {
        ForEachNamedList(subProgram, [&](auto& list) { AssignIndices(m_NameIndices, list); });
        subProgram.m_KeywordIndices.Clear();
        for (int keyword = 0; keyword < ShaderKeywordSet::kMaxKeywords; ++keyword)
            if (subProgram.m_KeywordSet.IsEnabled(keyword))
                subProgram.m_KeywordIndices.PushBack(static_cast<std::uint16_t>(
                    GetOrAdd(m_NameIndices, basic_string(ShaderKeyword::GetName(keyword)))));
    });
}

void SerializedPass::ResolveNameIndices()
{
    IndexToName names;
    names.reserve(m_NameIndices.size());
    for (const auto& entry : m_NameIndices)
        names.emplace(entry.second, &entry.first);
    ForEachPresentSubProgram(*this, [&](SerializedSubProgram& subProgram) {
        ForEachNamedList(subProgram, [&](auto& list) { ResolveNames(names, list); });
        subProgram.m_KeywordSet.Reset();
        for (const std::uint16_t index : subProgram.m_KeywordIndices)
        {
            const auto found = names.find(index);
            if (found != names.end())
                subProgram.m_KeywordSet.Enable(ShaderKeyword::Create(found->second->c_str()));
        }
    });
}
