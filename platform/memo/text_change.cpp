// SPDX-License-Identifier: MIT
#include "platform/memo/text_change.h"

#include <algorithm>

namespace platform {

std::optional<TextChange> ChangeBetween(std::string_view before, std::string_view after)
{
    if (before == after)
        return std::nullopt;
    // The common start, then the common end within what follows it in both;
    // whole blocks are compared first, which is much faster on long texts.
    constexpr std::size_t Block = 64;
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t start = 0;
    while (start + Block <= shorter && before.compare(start, Block, after, start, Block) == 0)
        start += Block;
    while (start < shorter && before[start] == after[start])
        ++start;
    const std::size_t room = shorter - start;
    std::size_t end = 0;
    while (end + Block <= room && before.compare(before.size() - end - Block, Block, after,
                                                 after.size() - end - Block, Block) == 0)
        end += Block;
    while (end < room && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return TextChange{start, before.size() - start - end, after.size() - start - end};
}

} // namespace platform
