#pragma once

class ResourceImage;

// The resource images of a serialized file: its companion files with the extensions "resG",
// "res" and "resS", in that order, loaded whole into memory. A null pointer means no image. A
// plain native-order read may hand them to the per-class read code; type-tree and swapped
// reads get a group of nulls. The group does not own the images.
struct ResourceImageGroup
{
    enum ImageIndex
    {
        kGPUResourceImage = 0,      // "resG"
        kResourceImage = 1,         // "res"
        kStreamedResourceImage = 2, // "resS": never loaded into a group
        kImageCount = 3,
    };

    static constexpr const char* kExtensions[kImageCount] = {"resG", "res", "resS"};

    ResourceImage* m_Images[kImageCount] = {};

    ResourceImage* GetImage(ImageIndex index) const { return m_Images[index]; }
};
