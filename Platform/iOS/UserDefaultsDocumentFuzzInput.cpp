#include "Platform/iOS/UserDefaultsDocumentFuzzInput.h"

#include "Platform/iOS/UserDefaultsDocument.h"

#include <string>

UserDefaultsDocumentFuzzResult ReadUserDefaultsDocumentFuzzInput(const std::uint8_t* data,
                                                                 std::size_t size)
{
    const std::string document(reinterpret_cast<const char*>(data), size);
    const UserDefaultsMap before = {{"kept", UserDefaultsValue::String("as it was")}};
    UserDefaultsMap values = before;
    std::string error;
    if (!ReadUserDefaultsDocument(document, values, error))
    {
        return values == before && !error.empty() ? UserDefaultsDocumentFuzzResult::kRefused
                                                  : UserDefaultsDocumentFuzzResult::kBrokenPromise;
    }
    const std::string written = WriteUserDefaultsDocument(values);
    UserDefaultsMap again;
    if (!ReadUserDefaultsDocument(written, again, error) ||
        WriteUserDefaultsDocument(again) != written)
        return UserDefaultsDocumentFuzzResult::kBrokenPromise;
    return UserDefaultsDocumentFuzzResult::kRead;
}
