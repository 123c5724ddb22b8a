// SPDX-License-Identifier: MIT
#include "platform/form_font.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace platform {
namespace {

// Below this a caption is hard to read whatever fits.
constexpr int SmallestPixelHeight = 7;

QFont FontOf(const QString& family, int pixelHeight)
{
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QFont FormFont(const QStringList& families, int pixelHeight, const CaptionsFit& fits)
{
    QStringList installed;
    const QStringList known = QFontDatabase::families();
    for (const QString& family : families) {
        if (known.contains(family, Qt::CaseInsensitive))
            installed.append(family);
    }
    if (installed.isEmpty())
        installed.append(QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family());
    // The largest height at which any family fits; the better family of
    // those that fit at that height.
    for (int height = pixelHeight; height > SmallestPixelHeight; --height) {
        for (const QString& family : installed) {
            const QFont font = FontOf(family, height);
            if (fits(font))
                return font;
        }
    }
    return FontOf(installed.first(), SmallestPixelHeight);
}

} // namespace platform
