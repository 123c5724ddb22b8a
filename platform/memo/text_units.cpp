// SPDX-License-Identifier: MIT
#include "platform/memo/text_units.h"

namespace platform {
namespace {

// The unit that holds the character at `at`, which is inside the text.
template <typename Text>
TextSpan Holding(Text text, std::size_t at, TextUnit unit)
{
    switch (unit) {
    case TextUnit::Character:
        return {at, at + 1};
    case TextUnit::Word: {
        // Back over the blanks to the word they follow, and to its start.
        std::size_t start = at;
        while (start > 0 && IsBlank(text[start]))
            --start;
        if (!IsBlank(text[start]))
            while (start > 0 && !IsBlank(text[start - 1]))
                --start;
        // On over the rest of the word and the blanks after it.
        std::size_t end = at + 1;
        while (end < text.size() && !IsBlank(text[end]) && !IsBlank(text[at]))
            ++end;
        while (end < text.size() && IsBlank(text[end]))
            ++end;
        return {start, end};
    }
    case TextUnit::Line: {
        const std::size_t breakBefore = at == 0 ? Text::npos : text.rfind(typename Text::value_type('\n'), at - 1);
        const std::size_t breakAt = text.find(typename Text::value_type('\n'), at);
        return {breakBefore == Text::npos ? 0 : breakBefore + 1,
                breakAt == Text::npos ? text.size() : breakAt + 1};
    }
    case TextUnit::Whole:
        break;
    }
    return {0, text.size()};
}

template <typename Text>
bool EndsWithLineBreak(Text text) { return !text.empty() && text.back() == typename Text::value_type('\n'); }

template <typename Text>
std::optional<TextSpan> At(Text text, std::size_t offset, TextUnit unit)
{
    const std::size_t size = text.size();
    if (offset > size)
        return std::nullopt;
    if (offset < size)
        return Holding(text, offset, unit);
    // At the end of the text.
    if (unit == TextUnit::Character || size == 0 ||
        (unit == TextUnit::Line && EndsWithLineBreak(text)))
        return TextSpan{size, size};
    return Holding(text, size - 1, unit);
}

template <typename Text>
std::optional<TextSpan> Before(Text text, std::size_t offset, TextUnit unit)
{
    const std::optional<TextSpan> at = At(text, offset, unit);
    if (!at || at->start == 0)
        return std::nullopt;
    return Holding(text, at->start - 1, unit);
}

template <typename Text>
std::optional<TextSpan> After(Text text, std::size_t offset, TextUnit unit)
{
    const std::optional<TextSpan> at = At(text, offset, unit);
    if (!at)
        return std::nullopt;
    if (at->end < text.size())
        return Holding(text, at->end, unit);
    // After a last line that ends with its break comes the empty line.
    if (unit == TextUnit::Line && at->start < at->end && EndsWithLineBreak(text))
        return TextSpan{text.size(), text.size()};
    return std::nullopt;
}

} // namespace

std::optional<TextSpan> UnitAt(std::string_view text, std::size_t offset, TextUnit unit)
{
    return At(text, offset, unit);
}
std::optional<TextSpan> UnitAt(std::u16string_view text, std::size_t offset, TextUnit unit)
{
    return At(text, offset, unit);
}
std::optional<TextSpan> UnitBefore(std::string_view text, std::size_t offset, TextUnit unit)
{
    return Before(text, offset, unit);
}
std::optional<TextSpan> UnitBefore(std::u16string_view text, std::size_t offset, TextUnit unit)
{
    return Before(text, offset, unit);
}
std::optional<TextSpan> UnitAfter(std::string_view text, std::size_t offset, TextUnit unit)
{
    return After(text, offset, unit);
}
std::optional<TextSpan> UnitAfter(std::u16string_view text, std::size_t offset, TextUnit unit)
{
    return After(text, offset, unit);
}

} // namespace platform
