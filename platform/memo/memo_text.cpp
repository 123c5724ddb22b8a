// SPDX-License-Identifier: MIT
#include "platform/memo/memo_text.h"

#include <utility>

namespace platform {

void MemoText::AddLine(std::string_view line)
{
    text_ += line;
    text_ += '\n';
}

void MemoText::SetText(std::string text)
{
    if (text.size() > capacity_)
        throw EMemoCapacityError();
    text_ = std::move(text);
}

void MemoText::Append(std::string_view more)
{
    if (more.size() > capacity_ || text_.size() > capacity_ - more.size())
        throw EMemoCapacityError();
    // A text that keeps growing would be copied to a buffer twice its size
    // again and again, megabytes at a time. Reserving the whole capacity the
    // first time the buffer is full costs address space, not memory: pages
    // are only taken up as the text reaches them.
    if (text_.size() + more.size() > text_.capacity())
        text_.reserve(capacity_);
    text_ += more;
}

} // namespace platform
