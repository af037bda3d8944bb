#include "ObjectTestFixture.h"

TypeRecord TestAsset::s_TypeRecord;
std::vector<const char*>* TestAsset::s_Events = nullptr;
TypeRecord TestSpecialAsset::s_TypeRecord;
