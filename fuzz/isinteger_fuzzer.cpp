// IsInteger and TryStrToInt on any text: they agree, never overflow, and a value converts back
// from its own decimal text.

#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "app/uRotinas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const auto value = TryStrToInt(text);
    fuzz::Check(IsInteger(text) == value.has_value(), "IsInteger agrees with TryStrToInt");
    if (value) {
        fuzz::Check(TryStrToInt(std::to_string(*value)) == value,
                    "a value converts back from its decimal text");
    }
    return 0;
}
