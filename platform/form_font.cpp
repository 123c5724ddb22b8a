#include "form_font.h"

#include <QStringList>

namespace platform {

QFont FormFont(const QString& family, int pixelHeight)
{
    QFont font;
    font.setFamilies({family, QString::fromLatin1(SubstituteFamily)});
    font.setPixelSize(pixelHeight);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace platform
