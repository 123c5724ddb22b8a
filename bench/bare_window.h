// SPDX-License-Identifier: MIT
// The baseline for the window benchmark: a plain Qt window with the same
// controls, built the straightforward way on QPlainTextEdit.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class BareWindow : public QWidget {
    Q_OBJECT

public:
    explicit BareWindow(QWidget* parent = nullptr);

    QPushButton* button;
    QPlainTextEdit* rows;
    QPlainTextEdit* ordered;

private slots:
    void ButtonClicked();

private:
    QLineEdit* input;
    QLabel* count;
};
