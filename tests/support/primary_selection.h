// SPDX-License-Identifier: MIT
// For the tests: what the X primary selection holds, empty where the
// platform has none.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QString>

namespace primary_selection {

inline QString Primary()
{
    QClipboard* clipboard = QApplication::clipboard();
    return clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : QString();
}

} // namespace primary_selection
