// SPDX-License-Identifier: MIT
#include "ui/Unit1.h"

#include "ui_Unit1.h"

#include "platform/announcer.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/form_font.h"
#include "core/fraction_listing.h"
#include "platform/int_conversion.h"
#include "platform/memo/memo.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

TForm1* Form1 = nullptr;

namespace {

// The form's frame stands at this point of the screen at start-up.
constexpr QPoint FormPosition(357, 242);

// The font: the family and height the layout was made with, then families
// whose widths come close, then ones most Linux desktops have, then their
// narrow cuts.
constexpr int FormFontPixelHeight = 11;
const QStringList FormFamilies = {
    QStringLiteral("MS Sans Serif"),      QStringLiteral("Carlito"),
    QStringLiteral("Liberation Sans"),    QStringLiteral("Arimo"),
    QStringLiteral("Nimbus Sans"),        QStringLiteral("DejaVu Sans"),
    QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Nimbus Sans Narrow"),
    QStringLiteral("DejaVu Sans Condensed")};
// Room a caption keeps from the next control, and a button's caption from
// its edges, at the least.
constexpr int CaptionGap = 4;
constexpr int ButtonMargin = 6;
constexpr int EditFrame = 3;

QString CountCaption(int fractionsFound)
{
    return QString::fromStdString(platform::IntToStr(fractionsFound)) +
           QStringLiteral(" Rational numbers found");
}

// The most fractions a click can find, 0/1 included: the caption Label2
// must have room for.
int MostFractionsFound() { return ordanex::FoundCountFor(ordanex::MaxDenominator) + 1; }

// Puts what the listing yields into the window as it comes.
class WindowListing : public ordanex::ListingReceiver {
public:
    WindowListing(platform::TMemo& rows, platform::TMemo& ordered,
                  std::function<void(int)> showCount)
        : rows_(rows), ordered_(ordered), showCount_(std::move(showCount))
    {
    }

    void RowCompleted(std::string_view row) override { rows_.AddLine(row); }
    void CountFound(int foundCount) override { showCount_(foundCount + 1); }
    // Each ordered text is added to the magnitude line after two blanks.
    // They are gathered and added at once, which ends the same way as adding
    // them one by one: every entry that fits is added, and the first that
    // does not fit raises the capacity error.
    void OrderedText(std::string_view text) override
    {
        pending_.append("  ").append(text);
        entryEnds_.push_back(pending_.size());
    }

    // Adds what was gathered to the magnitude line.
    void Finish() { ordered_.AppendWhatFits(pending_, entryEnds_); }

private:
    platform::TMemo& rows_;
    platform::TMemo& ordered_;
    std::function<void(int)> showCount_;
    std::string pending_;
    std::vector<std::size_t> entryEnds_;
};

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TForm1>())
{
    ui_->setupUi(this);
    Memo1 = ui_->Memo1;
    Label1 = ui_->Label1;
    Edit1 = ui_->Edit1;
    Button1 = ui_->Button1;
    Label2 = ui_->Label2;
    Memo2 = ui_->Memo2;
    Label3 = ui_->Label3;
    memo1Height_ = Memo1->height();

    setFont(platform::FormFont(FormFamilies, FormFontPixelHeight,
                               [this](const QFont& font) { return CaptionsFit(font); }));
    TakeButtonFaceColour();
    QCoreApplication::instance()->installEventFilter(this);
    setAutoFillBackground(true);
    move(FormPosition);

    // Labels take the size of their captions.
    for (QLabel* label : {Label1, Label2, Label3})
        label->adjustSize();

    countAnnouncer_ = new platform::TAnnouncer(this);

    connect(Button1, &QPushButton::clicked, this, [this] {
        if (clicking_)
            return;
        const QScopedValueRollback<bool> running(clicking_, true);
        platform::RunEventHandler([this] { Button1Click(); });
    });
    Memo1->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::TakeButtonFaceColour()
{
    // The system's palette with the button face for the window: set anew
    // from the system's whenever that changes, as on a switch to a dark
    // theme while the program runs (a palette set once would keep the old
    // colour for the window while every control took the new ones).
    QPalette buttonFace = QApplication::palette(this);
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    if (palette() != buttonFace || palette().resolveMask() != buttonFace.resolveMask())
        setPalette(buttonFace);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Qt tells the application object, not the windows, of a new palette.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        TakeButtonFaceColour();
    return QWidget::eventFilter(watched, event);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Memo1->setGeometry(0, height() - memo1Height_, width(), memo1Height_);
}

bool TForm1::CaptionsFit(const QFont& font) const
{
    const QFontMetrics metrics(font);
    const auto caption = [&](QLabel* label, const QString& text) {
        return QRect(label->pos(), metrics.size(Qt::TextSingleLine, text));
    };
    // Label1 ends before the box it names.
    const QRect label1 = caption(Label1, Label1->text());
    if (label1.right() + CaptionGap >= Edit1->x())
        return false;
    // The input and the button's caption fit inside their frames.
    if (metrics.height() + 2 * EditFrame > Edit1->height())
        return false;
    if (metrics.horizontalAdvance(Button1->text()) + 2 * ButtonMargin > Button1->width() ||
        metrics.height() + 2 * ButtonMargin > Button1->height())
        return false;
    // The widest count stays clear of Label3, and Label3 above Memo2.
    const QRect label2 = caption(Label2, CountCaption(MostFractionsFound()));
    const QRect label3 = caption(Label3, Label3->text());
    if (label2.adjusted(0, 0, CaptionGap, CaptionGap).intersects(label3))
        return false;
    return label3.bottom() + CaptionGap < Memo2->y();
}

void TForm1::SetCountCaption(int fractionsFound)
{
    // The same caption again changes nothing on screen.
    const QString caption = CountCaption(fractionsFound);
    if (Label2->text() != caption) {
        Label2->setText(caption);
        const auto known = std::find_if(captionSizes_.begin(), captionSizes_.end(), [&](const CaptionSize& kept) {
            return kept.caption == caption && kept.font == Label2->font() && kept.style == Label2->style();
        });
        if (known != captionSizes_.end()) {
            Label2->resize(known->size);
        } else {
            Label2->adjustSize();
            constexpr std::size_t KeptCaptionSizes = 4;
            if (captionSizes_.size() >= KeptCaptionSizes)
                captionSizes_.erase(captionSizes_.begin());
            captionSizes_.push_back({caption, Label2->font(), Label2->style(), Label2->size()});
        }
    }
    countAnnouncer_->Announce(Label2->text());
}

void TForm1::Button1Click()
{
    int n = 0;
    try {
        n = platform::StrToInt(Edit1->text().toStdString());
    } catch (...) {
        platform::ShowMessage(QStringLiteral("Please correct the data"));
        n = 0;
    }
    if (n > ordanex::MaxDenominator) {
        platform::ShowMessage(QStringLiteral("please, enter a number between 1 and 100"));
        return;
    }

    // Both views catch up once, when the listing is done or has failed.
    platform::MemoUpdate rowsUpdate(*Memo1);
    platform::MemoUpdate orderedUpdate(*Memo2);
    Memo1->Clear();
    WindowListing listing(*Memo1, *Memo2, [this](int count) { SetCountCaption(count); });
    ordanex::ListFractions(n, listing);
    listing.Finish();
}
