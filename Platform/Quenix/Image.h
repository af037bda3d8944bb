#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quenix
{
struct ClassInfo;

// The classes of one assembly ("VeltaEngine.dll", "mscorlib.dll", the game's), registered by
// namespace and name. Images live until the process ends.
class Image
{
public:
    explicit Image(std::string name);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    const char* Name() const { return m_Name.c_str(); }

    // Adds the class (and, through their parent record, its nested classes) under its namespace
    // and name; a second class of the same full name is ignored and false is returned.
    bool AddClass(const ClassInfo& info);
    // The class of that namespace and name, null when absent. Nested classes are not found
    // here: look them up through their declaring class.
    const ClassInfo* FindClass(const char* classNamespace, const char* name) const;
    // Every class in the order added.
    const std::vector<const ClassInfo*>& Classes() const { return m_Classes; }

private:
    struct Index;
    std::string m_Name;
    std::vector<const ClassInfo*> m_Classes;
    std::unique_ptr<Index> m_Index;
};

// The image registered under the file name, made when missing. Script libraries register their
// classes into it before the runtime is used.
Image& RegisterImage(const char* fileName);
// The image of that exact file name, null for a name that was never registered.
Image* FindImage(const char* fileName);
// Every registered image, in name order.
std::vector<Image*> AllImages();
// The core library, "mscorlib.dll", with the class library's classes.
Image& CorlibImage();
} // namespace Quenix
