#include "Platform/iOS/UserDefaultsValue.h"

#include <utility>

UserDefaultsValue UserDefaultsValue::Integer(std::int64_t value)
{
    UserDefaultsValue result;
    result.encoding = 'q';
    result.integer = value;
    return result;
}

UserDefaultsValue UserDefaultsValue::Boolean(bool value)
{
    UserDefaultsValue result;
    result.encoding = 'c';
    result.integer = value ? 1 : 0;
    return result;
}

UserDefaultsValue UserDefaultsValue::Float(float value)
{
    UserDefaultsValue result;
    result.encoding = 'f';
    result.real = value;
    return result;
}

UserDefaultsValue UserDefaultsValue::Double(double value)
{
    UserDefaultsValue result;
    result.encoding = 'd';
    result.real = value;
    return result;
}

UserDefaultsValue UserDefaultsValue::String(std::string value)
{
    UserDefaultsValue result;
    result.kind = kString;
    result.encoding = 0;
    result.text = std::move(value);
    return result;
}
