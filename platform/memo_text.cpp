#include "memo_text.h"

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
    text_ += more;
}

} // namespace platform
