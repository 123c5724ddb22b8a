// SPDX-License-Identifier: MIT
#include "platform/edit/edit_keys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QVersionNumber>

namespace platform {
namespace {

struct Binding {
    QKeySequence::StandardKey key;
    EditKey does;
};

// In the order a line edit tries them: Shift+Delete is Cut before it is
// Delete, Ctrl+K is the end of the line before anything else.
constexpr Binding Bindings[] = {
    {QKeySequence::Undo, EditKey::Undo},
    {QKeySequence::Redo, EditKey::Redo},
    {QKeySequence::SelectAll, EditKey::SelectAll},
    {QKeySequence::Copy, EditKey::Copy},
    {QKeySequence::Paste, EditKey::Paste},
    {QKeySequence::Cut, EditKey::Cut},
    {QKeySequence::DeleteEndOfLine, EditKey::DeleteToEnd},
    {QKeySequence::MoveToStartOfLine, EditKey::Home},
    {QKeySequence::MoveToStartOfBlock, EditKey::Home},
    {QKeySequence::MoveToEndOfLine, EditKey::End},
    {QKeySequence::MoveToEndOfBlock, EditKey::End},
    {QKeySequence::SelectStartOfLine, EditKey::SelectToHome},
    {QKeySequence::SelectStartOfBlock, EditKey::SelectToHome},
    {QKeySequence::SelectEndOfLine, EditKey::SelectToEnd},
    {QKeySequence::SelectEndOfBlock, EditKey::SelectToEnd},
    {QKeySequence::MoveToNextChar, EditKey::NextCharacter},
    {QKeySequence::SelectNextChar, EditKey::SelectNextCharacter},
    {QKeySequence::MoveToPreviousChar, EditKey::PreviousCharacter},
    {QKeySequence::SelectPreviousChar, EditKey::SelectPreviousCharacter},
    {QKeySequence::MoveToNextWord, EditKey::NextWord},
    {QKeySequence::MoveToPreviousWord, EditKey::PreviousWord},
    {QKeySequence::SelectNextWord, EditKey::SelectNextWord},
    {QKeySequence::SelectPreviousWord, EditKey::SelectPreviousWord},
    {QKeySequence::Delete, EditKey::Delete},
    {QKeySequence::DeleteEndOfWord, EditKey::DeleteWordAfter},
    {QKeySequence::DeleteStartOfWord, EditKey::DeleteWordBefore},
    {QKeySequence::DeleteCompleteLine, EditKey::DeleteLine},
};

// Text that goes in as typed: printable, or a format character (a
// zero-width joiner, a direction mark), and not with Ctrl alone (AltGr,
// which is Ctrl+Alt, types).
bool IsTyped(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse)
        return true;
    return c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

// The plain X11 scheme, the one scheme where Ctrl+Shift+Insert pastes the
// primary selection: it binds Ctrl+K to the end of the line, as the KDE and
// GNOME schemes do too, and binds nothing to Replace, which they do.
bool IsX11Scheme()
{
    return !QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine).isEmpty() &&
           QKeySequence::keyBindings(QKeySequence::Replace).isEmpty();
}

} // namespace

EditKey EditKeyFor(const QKeyEvent* event)
{
    // Enter is the window's before anything else.
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return)
        return EditKey::None;
    for (const Binding& binding : Bindings) {
        if (!event->matches(binding.key))
            continue;
        if (binding.does == EditKey::Paste && event->key() == Qt::Key_Insert &&
            event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && IsX11Scheme())
            return EditKey::PasteSelection;
        return binding.does;
    }
    if (event->key() == Qt::Key_Backspace)
        return event->modifiers() & Qt::ControlModifier ? EditKey::DeleteWithWordBefore : EditKey::Backspace;
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && (event->modifiers() & Qt::ControlModifier))
        return EditKey::Nothing;
    return IsTyped(event) ? EditKey::Type : EditKey::None;
}

bool ArrowsEndSelections()
{
    // Only the Windows scheme binds Alt+Enter to full screen.
    const QList<QKeySequence> fullScreen = QKeySequence::keyBindings(QKeySequence::FullScreen);
    return !fullScreen.contains(QKeySequence(Qt::ALT | Qt::Key_Enter));
}

bool WordDeletesTakeSelectionsAlone()
{
    static const bool alone = QLibraryInfo::version() >= QVersionNumber(6, 7, 0);
    return alone;
}

} // namespace platform
