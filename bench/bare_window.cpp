// SPDX-License-Identifier: MIT
#include "bench/bare_window.h"

#include "platform/form_font.h"
#include "core/fraction_listing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <string>

namespace {

// Lays out a window at fixed positions, with two read-only text views for a listing of fractions.
// Each click parses the input, lets ListFractions push its results into a collector and then
// writes them to the views. The rows and the count are replaced, while the magnitude line grows
// from click to click.
QPlainTextEdit* Memo(QWidget* parent, const QRect& geometry)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setGeometry(geometry);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Text inserted through a cursor would otherwise be kept for undo, and that history would grow
    // with the clicks.
    memo->setUndoRedoEnabled(false);
    return memo;
}

// Collects a listing as one text per memo: one update of each view per click.
struct CollectedListing : ordanex::ListingReceiver {
    std::string rows;
    std::string ordered;
    int count = 0;
    void RowCompleted(std::string_view row) override { rows.append(row).append("\n"); }
    void CountFound(int foundCount) override { count = foundCount; }
    void OrderedText(std::string_view text) override { ordered.append("  ").append(text); }
};

} // namespace

BareWindow::BareWindow(QWidget* parent) : QWidget(parent)
{
    // The same font as Ordanex's window, without measuring the captions.
    setFont(platform::FormFont({QStringLiteral("MS Sans Serif"), QStringLiteral("Carlito")}, 11,
                               [](const QFont&) { return true; }));
    resize(633, 477);
    rows = Memo(this, QRect(0, 208, 633, 269));
    (new QLabel(QStringLiteral("Enter the maximum denominator between 1 and 100:"), this))->move(16, 16);
    input = new QLineEdit(QStringLiteral("100"), this);
    input->setGeometry(272, 16, 49, 21);
    button = new QPushButton(QStringLiteral("Click here to show the rationals"), this);
    button->setGeometry(16, 40, 177, 33);
    count = new QLabel(QStringLiteral("0 Rational numbers found"), this);
    count->move(16, 96);
    ordered = Memo(this, QRect(216, 136, 393, 65));
    (new QLabel(QStringLiteral("In magnitude order"), this))->move(216, 112);
    connect(button, &QPushButton::clicked, this, &BareWindow::ButtonClicked);
}

void BareWindow::ButtonClicked()
{
    CollectedListing listing;
    // toInt gives 0 for text that is not a whole number, so such input is listed as 0.
    ordanex::ListFractions(input->text().toInt(), listing);
    rows->setPlainText(QString::fromStdString(listing.rows));
    count->setText(QString::number(listing.count + 1) + QStringLiteral(" Rational numbers found"));
    // No layout manages the label, so without this a longer number would be cut off at the old
    // width.
    count->adjustSize();
    // A separate cursor on the document can write although the view is read-only. insertText
    // starts no new paragraph, so the next listing continues the same line.
    QTextCursor end(ordered->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromStdString(listing.ordered));
}
