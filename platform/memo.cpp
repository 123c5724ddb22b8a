#include "memo.h"

#include <QTextCursor>

#include <utility>

namespace platform {

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    // A memo leaves Tab to move the focus, and keeps no undo history of the
    // text the program puts into it.
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
}

void TMemo::Clear()
{
    text_.Clear();
    TextReplaced();
}

void TMemo::AddLine(std::string_view line)
{
    text_.AddLine(line);
    UpdateView();
}

void TMemo::SetText(std::string text)
{
    text_.SetText(std::move(text));
    TextReplaced();
}

void TMemo::AppendText(std::string_view more)
{
    text_.Append(more);
    UpdateView();
}

void TMemo::EndUpdate()
{
    --updateDepth_;
    UpdateView();
}

void TMemo::TextReplaced()
{
    replaced_ = true;
    UpdateView();
}

void TMemo::UpdateView()
{
    if (updateDepth_ > 0)
        return;
    const std::string& text = text_.Text();
    if (replaced_ || text.size() < shownLength_) {
        setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    } else if (text.size() > shownLength_) {
        // Only appended: hand the view just the new part.
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(QString::fromUtf8(text.data() + shownLength_,
                                         static_cast<qsizetype>(text.size() - shownLength_)));
    }
    shownLength_ = text.size();
    replaced_ = false;
}

} // namespace platform
