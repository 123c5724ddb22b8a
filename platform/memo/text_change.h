// SPDX-License-Identifier: MIT
// What changed between two versions of a text, as a screen reader is told:
// one range of the old text replaced by one range of the new, everything
// before and after it the same. Nothing, when the two are equal.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

struct TextChange {
    std::size_t start;    // where the two texts first differ
    std::size_t removed;  // characters of the old text from there
    std::size_t inserted; // characters of the new text from there

    friend bool operator==(const TextChange&, const TextChange&) = default;
};

// The shortest such change: the common start and the common end (which may
// not overlap the common start) are left out.
std::optional<TextChange> ChangeBetween(std::string_view before, std::string_view after);

} // namespace platform
