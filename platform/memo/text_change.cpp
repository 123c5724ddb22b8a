// SPDX-License-Identifier: MIT
#include "platform/memo/text_change.h"

#include <algorithm>

namespace platform {

std::optional<TextChange> ChangeBetween(std::string_view before, std::string_view after)
{
    const std::size_t shorter = std::min(before.size(), after.size());
    const auto differ = std::mismatch(before.begin(), before.begin() + shorter, after.begin());
    const std::size_t start = static_cast<std::size_t>(differ.first - before.begin());
    if (start == before.size() && start == after.size())
        return std::nullopt;
    // The common end, within what follows the common start in both.
    std::size_t end = 0;
    while (end < before.size() - start && end < after.size() - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return TextChange{start, before.size() - start - end, after.size() - start - end};
}

} // namespace platform
