// SPDX-License-Identifier: MIT
// Every input either converts to the value the plain reference gives, or
// fails with EConvertError exactly where the reference fails.
#include "platform/int_conversion.h"
#include "fuzz/reference_int_grammar.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<int> expected = reference::StrToInt(text);
    try {
        const int value = platform::StrToInt(text);
        if (!expected || *expected != value) {
            std::fprintf(stderr, "StrToInt gave %d where the reference %s\n", value,
                         expected ? ("gives " + std::to_string(*expected)).c_str() : "fails");
            std::abort();
        }
    } catch (const platform::EConvertError&) {
        if (expected) {
            std::fprintf(stderr, "StrToInt failed where the reference gives %d\n", *expected);
            std::abort();
        }
    }
    return 0;
}
