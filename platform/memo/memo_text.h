// SPDX-License-Identifier: MIT
// The text a memo holds, apart from any view of it: lines, whole-text access
// and a capacity past which the text is refused.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Thrown when a memo's text would grow past its capacity.
class EMemoCapacityError : public std::runtime_error {
public:
    EMemoCapacityError() : std::runtime_error("Text exceeds memo capacity") {}
};

class MemoText {
public:
    // Characters a memo holds at most unless told otherwise.
    static constexpr std::size_t DefaultCapacity = std::size_t{16} << 20; // 16 MiB

    explicit MemoText(std::size_t capacity = DefaultCapacity) : capacity_(capacity) {}

    void Clear() { text_.clear(); }
    // Adds line and a line break at the end; an empty line adds just the
    // break. Adding lines is not held to the capacity.
    void AddLine(std::string_view line);

    // The whole text, exactly, with no line break added.
    const std::string& Text() const { return text_; }
    // Replaces the whole text; throws EMemoCapacityError, keeping the old
    // text, when text is longer than the capacity.
    void SetText(std::string text);
    // The same as SetText(Text() + more) without copying the text.
    void Append(std::string_view more);

    std::size_t Capacity() const { return capacity_; }
    void SetCapacity(std::size_t capacity) { capacity_ = capacity; }

private:
    std::string text_;
    std::size_t capacity_;
};

} // namespace platform
