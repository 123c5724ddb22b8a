// SPDX-License-Identifier: MIT
// The accessibility event that tells screen readers of a change to a memo's
// text: an insertion, a removal, or one range replaced by another.
#pragma once

#include "platform/memo/text_change.h"

#include <memory>
#include <string_view>

class QAccessibleEvent;
class QObject;

namespace platform {

std::unique_ptr<QAccessibleEvent> TextChangeEvent(QObject* memo, const TextChange& change,
                                                  std::string_view before, std::string_view after);

} // namespace platform
