// SPDX-License-Identifier: MIT
// The font of a form whose layout is stored in pixels. The family the form
// asks for is seldom installed on Linux, and whatever stands in for it has
// its own widths; the stored positions bind, so the font is chosen to fit
// them.
#pragma once

#include <QFont>
#include <QStringList>

#include <functional>

namespace platform {

// Whether every caption of the form fits the room its layout gives it.
using CaptionsFit = std::function<bool(const QFont&)>;

// The first of families installed here (or else the desktop's sans-serif)
// whose captions fit at pixelHeight; when none does, the first that fits at
// the largest height below it.
QFont FormFont(const QStringList& families, int pixelHeight, const CaptionsFit& fits);

} // namespace platform
