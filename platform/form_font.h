#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The font a form asks for by family and pixel height. Families that this
// machine lacks give way to a metric-compatible one, so that captions keep
// the widths the stored layout was made for.
QFont FormFont(const QString& family, int pixelHeight);

// The family used where a Windows UI family is not installed.
inline constexpr const char* SubstituteFamily = "Carlito";

} // namespace platform
