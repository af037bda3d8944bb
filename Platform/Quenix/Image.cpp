#include "Platform/Quenix/Image.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Corlib.h"

#include <map>
#include <mutex>
#include <string_view>
#include <utility>

namespace Quenix
{
struct Image::Index
{
    // Keyed by namespace and name; the views point into the class records, which never move.
    std::map<std::pair<std::string_view, std::string_view>, const ClassInfo*> byName;
};

namespace
{
std::mutex& ImagesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::unique_ptr<Image>>& Images()
{
    static std::map<std::string, std::unique_ptr<Image>> images;
    return images;
}

// Links the members of a record to it, and its nested classes, once.
void AdoptMembers(const ClassInfo& info, const Image* image, int depth)
{
    if (depth > 32)
        return;
    info.image = image;
    for (std::uint32_t i = 0; i < info.fieldCount; ++i)
        info.fields[i].declaringClass = &info;
    for (std::uint32_t i = 0; i < info.methodCount; ++i)
        info.methods[i].declaringClass = &info;
    for (std::uint32_t i = 0; i < info.nestedCount; ++i)
    {
        const ClassInfo* nested = info.nestedClasses[i]();
        if (nested != nullptr && nested->image == nullptr)
        {
            nested->declaringClass = &info;
            AdoptMembers(*nested, image, depth + 1);
        }
    }
}
} // namespace

Image::Image(std::string name) : m_Name(std::move(name)), m_Index(std::make_unique<Index>()) {}

Image::~Image() = default;

bool Image::AddClass(const ClassInfo& info)
{
    const auto key = std::make_pair(std::string_view(info.classNamespace), std::string_view(info.name));
    if (!m_Index->byName.emplace(key, &info).second)
        return false;
    m_Classes.push_back(&info);
    AdoptMembers(info, this, 0);
    return true;
}

const ClassInfo* Image::FindClass(const char* classNamespace, const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto key = std::make_pair(std::string_view(classNamespace != nullptr ? classNamespace : ""),
                                    std::string_view(name));
    const auto found = m_Index->byName.find(key);
    return found != m_Index->byName.end() ? found->second : nullptr;
}

Image& RegisterImage(const char* fileName)
{
    std::lock_guard<std::mutex> lock(ImagesMutex());
    std::unique_ptr<Image>& slot = Images()[fileName != nullptr ? fileName : ""];
    if (!slot)
        slot = std::make_unique<Image>(fileName != nullptr ? fileName : "");
    return *slot;
}

Image* FindImage(const char* fileName)
{
    if (fileName == nullptr)
        return nullptr;
    if (std::string_view(fileName) == "mscorlib.dll")
        return &CorlibImage();
    std::lock_guard<std::mutex> lock(ImagesMutex());
    const auto found = Images().find(fileName);
    return found != Images().end() ? found->second.get() : nullptr;
}

std::vector<Image*> AllImages()
{
    std::lock_guard<std::mutex> lock(ImagesMutex());
    std::vector<Image*> images;
    for (auto& entry : Images())
        images.push_back(entry.second.get());
    return images;
}

Image& CorlibImage()
{
    static Image& image = [] () -> Image& {
        Image& corlib = RegisterImage("mscorlib.dll");
        RegisterCorlibClasses(corlib);
        return corlib;
    }();
    return image;
}
} // namespace Quenix
