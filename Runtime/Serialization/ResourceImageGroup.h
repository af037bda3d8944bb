#pragma once

class ResourceImage;

// The resource images of a serialized file (its sidecar data files), which a plain
// native-order read may hand to the per-class code; all null unless the file supplies them.
struct ResourceImageGroup
{
    static constexpr int kImageCount = 3;
    ResourceImage* m_Images[kImageCount] = {};
};
