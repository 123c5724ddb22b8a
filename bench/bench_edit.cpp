// SPDX-License-Identifier: MIT
// What the input box costs with a text of growing length, beside Qt's own
// line edit with the same text: a new text (as pasted, or as a screen
// reader sets it) and its paint, End and its paint, a key typed at the end
// and its paint. Run on the offscreen platform or on a display.
#include "platform/edit/edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString LongLine(qsizetype length)
{
    const QString piece = QStringLiteral("  (12/97)");
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length)
        text += piece;
    return text;
}

void Key(QWidget* widget, Qt::Key key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

// Paints the widget as the screen would, at once.
void Paint(QWidget* widget) { widget->repaint(); }

template <typename Edit>
void BM_Steps(benchmark::State& state)
{
    const QString text = LongLine(state.range(0));
    QWidget window;
    auto* edit = new Edit(&window);
    edit->setMaxLength(INT_MAX);
    edit->setGeometry(4, 4, 49, 21);
    window.resize(57, 29);
    window.show();
    edit->setFocus();
    for (auto _ : state) {
        edit->setText(QString());
        Paint(edit);
        edit->setText(text);
        Paint(edit);
        Key(edit, Qt::Key_Home);
        Paint(edit);
        Key(edit, Qt::Key_End);
        Paint(edit);
        Key(edit, Qt::Key_7, QStringLiteral("7"));
        Paint(edit);
    }
}
BENCHMARK(BM_Steps<platform::TEdit>)->Name("TEdit")->Arg(5)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Steps<QLineEdit>)->Name("QLineEdit")->Arg(5)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
