// SPDX-License-Identifier: MIT
#include "platform/title_rule.h"

namespace platform {

std::string TitleFromProgramPath(std::string_view path)
{
    if (const size_t slash = path.find_last_of('/'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    path = path.substr(0, path.find('.'));

    std::string title(path);
    for (size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
    return title;
}

} // namespace platform
