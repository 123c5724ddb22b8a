// SPDX-License-Identifier: MIT
// The memo's strings are 8-bit; each byte is one character on screen. Qt
// gets them as Latin-1.
#pragma once

#include <QString>

#include <string_view>

namespace platform {

inline QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace platform
