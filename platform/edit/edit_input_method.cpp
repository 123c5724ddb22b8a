// SPDX-License-Identifier: MIT
#include "platform/edit/edit_input_method.h"

#include "platform/edit/edit_control.h"

#include <QFont>
#include <QInputMethodEvent>
#include <QList>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>

namespace platform {

void TakeInputMethodEvent(EditControl& control, const QInputMethodEvent& event)
{
    if (!event.commitString().isEmpty() || event.replacementLength() > 0)
        control.Commit(control.Text().Caret() + event.replacementStart(), event.replacementLength(),
                       event.commitString());
    const QString preedit = event.preeditString();
    const int preeditLength = static_cast<int>(preedit.size());
    int preeditCaret = preeditLength;
    bool preeditCaretHidden = false;
    QList<QTextLayout::FormatRange> preeditFormats;
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCaret = std::clamp(attribute.start, 0, preeditLength);
            preeditCaretHidden = attribute.length == 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            const int start = std::clamp(attribute.start, 0, preeditLength);
            const int end = std::clamp(attribute.start + attribute.length, start, preeditLength);
            if (format.isValid() && end > start)
                preeditFormats.append(QTextLayout::FormatRange{start, end - start, format});
        }
    }
    control.View().SetPreedit(preedit, preeditCaret, preeditCaretHidden, preeditFormats);
}

QVariant InputMethodAnswer(const EditControl& control, Qt::InputMethodQuery query, const QRect& cursorRect,
                           const QFont& font, Qt::InputMethodHints hints)
{
    // The characters told on either side of the caret, at most.
    constexpr int Around = 1024;
    const EditText& text = control.Text();
    const int caret = text.Caret();
    const int from = std::max(0, caret - Around);
    switch (query) {
    case Qt::ImEnabled:
        return !control.ReadOnly();
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
        return cursorRect;
    case Qt::ImFont:
        return font;
    case Qt::ImCursorPosition:
        return caret - from;
    case Qt::ImAnchorPosition:
        return std::clamp(text.Anchor() - from, 0, 2 * Around);
    case Qt::ImSurroundingText:
        return text.Text().mid(from, 2 * Around);
    case Qt::ImTextBeforeCursor:
        return text.Text().mid(from, caret - from);
    case Qt::ImTextAfterCursor:
        return text.Text().mid(caret, Around);
    case Qt::ImCurrentSelection: {
        // As far as the text told holds it, so that it stands between the
        // anchor and the caret told.
        const int anchor = std::clamp(text.Anchor(), from, from + 2 * Around);
        return text.Text().mid(std::min(anchor, caret), std::abs(anchor - caret));
    }
    case Qt::ImMaximumTextLength:
        return text.MaxLength();
    case Qt::ImAbsolutePosition:
        return caret;
    case Qt::ImReadOnly:
        return control.ReadOnly();
    case Qt::ImHints:
        return static_cast<int>(hints);
    default:
        return QVariant();
    }
}

} // namespace platform
