// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The application's title when the program sets none: the program file's
// name without its directory and without everything from its first ".",
// every character after the first in lower case ("/opt/ORDANEX.bin" gives
// "Ordanex").
std::string TitleFromProgramPath(std::string_view path);

} // namespace platform
