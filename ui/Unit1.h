// SPDX-License-Identifier: MIT
// The program's one window: the input for the largest denominator, the
// button that lists the fractions, the count and the two listings.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QFont;
class QLabel;
class QPushButton;
class QEvent;
class QResizeEvent;

namespace platform {
class TAnnouncer;
class TEdit;
class TMemo;
}
namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The form's controls, created from Unit1.ui and owned by the form.
    platform::TMemo* Memo1;
    QLabel* Label1;
    platform::TEdit* Edit1;
    QPushButton* Button1;
    QLabel* Label2;
    platform::TMemo* Memo2;
    QLabel* Label3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void Button1Click();

private:
    void SetCountCaption(int fractionsFound);
    // The form takes the button face's colour, as the stored layout asks.
    void TakeButtonFaceColour();
    // Whether, in font, every caption fits the room the stored layout gives it.
    bool CaptionsFit(const QFont& font) const;

    std::unique_ptr<Ui::TForm1> ui_;
    // Tells screen-reader users the new count, wherever their focus is.
    platform::TAnnouncer* countAnnouncer_;
    // Set while a click runs: a click never starts inside another one, not
    // even from the nested event loop of its message dialog.
    bool clicking_ = false;
    // Memo1 keeps the height it was laid out with and sits on the bottom edge.
    int memo1Height_;
    // The sizes Label2 took for its last few captions, with the font and
    // style it had: clicks that change N by turns show the same captions
    // again and again, and measuring one is most of what sizing it costs.
    struct CaptionSize {
        QString caption;
        QFont font;
        const QStyle* style;
        QSize size;
    };
    std::vector<CaptionSize> captionSizes_;
};

// The main form, created at start-up.
extern TForm1* Form1;
