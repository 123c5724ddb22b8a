// SPDX-License-Identifier: MIT
// The click as a whole, on the offscreen platform: any text in the input box,
// any sequence of clicks. Nothing may crash or trip a sanitizer; each click
// shows exactly the listing of the N the reference grammar reads (0 when it
// reads nothing, the window unchanged above 100); the magnitude line only
// ever grows by whole lists, or by whole entries up to its capacity when the
// capacity error is shown.
//
// Input: the first byte picks Memo2's capacity; the rest, split at 0xFF
// bytes, are the input box's texts, one click each (at most eight).
#include "ui/Unit1.h"

#include "platform/application.h"
#include "platform/dialogs.h"
#include "tests/support/dialog_answerer.h"
#include "tests/farey_model.h"
#include "platform/edit/edit.h"
#include "platform/memo/memo.h"
#include "fuzz/reference_int_grammar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

platform::TApplication* Application = nullptr;
std::vector<platform::DialogRequest> Dialogs;

[[noreturn]] void Fail(const char* what, const std::string& input)
{
    std::fprintf(stderr, "click with \"%s\": %s\n", input.c_str(), what);
    std::abort();
}

void CheckClick(TForm1& form, const std::string& input)
{
    const std::string memo1Before = form.Memo1->Text();
    const std::string memo2Before = form.Memo2->Text();
    const QString label2Before = form.Label2->text();
    Dialogs.clear();

    form.Edit1->setText(QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size())));
    // What the box holds after Qt has taken the bytes in (invalid UTF-8 is replaced).
    const std::string boxText = form.Edit1->text().toStdString();
    form.Button1->click();

    const std::optional<int> read = reference::StrToInt(boxText);
    const int n = read.value_or(0);
    size_t messages = read ? 0 : 1;
    if (!read && (Dialogs.empty() || Dialogs[0].text != "Please correct the data"))
        Fail("no \"Please correct the data\"", input);

    if (n > 100) {
        if (Dialogs.size() != messages + 1 ||
            Dialogs.back().text != "please, enter a number between 1 and 100")
            Fail("no range message", input);
        if (form.Memo1->Text() != memo1Before || form.Memo2->Text() != memo2Before ||
            form.Label2->text() != label2Before)
            Fail("a refused click changed the window", input);
        return;
    }

    if (form.Memo1->Text() != farey_model::RowsText(n))
        Fail("Memo1 does not hold the rows", input);
    const std::vector<std::string> ordered = farey_model::Ordered(n);
    if (form.Label2->text() != QString::number(ordered.size() + 1) + " Rational numbers found")
        Fail("Label2 does not hold the count", input);

    const std::string& memo2 = form.Memo2->Text();
    if (memo2.size() > form.Memo2->Capacity())
        Fail("Memo2 holds more than its capacity", input);
    if (memo2.compare(0, memo2Before.size(), memo2Before) != 0)
        Fail("Memo2 lost text", input);
    const std::string added = memo2.substr(memo2Before.size());
    const std::string list = farey_model::MagnitudeLine(n);
    if (added == list) {
        if (Dialogs.size() != messages)
            Fail("an unexpected dialog", input);
        return;
    }
    // Cut short by the capacity: whole entries only, and the error shown.
    if (list.compare(0, added.size(), added) != 0 || list[added.size()] != ' ')
        Fail("Memo2 grew by something other than whole entries", input);
    const size_t nextEntry = list.find(' ', added.size() + 2);
    const size_t nextSize = (nextEntry == std::string::npos ? list.size() : nextEntry) - added.size();
    if (memo2.size() + nextSize <= form.Memo2->Capacity())
        Fail("Memo2 stopped short of its capacity", input);
    if (Dialogs.size() != messages + 1 || Dialogs.back().kind != platform::DialogKind::Exception ||
        Dialogs.back().text != "Text exceeds memo capacity.")
        Fail("the capacity error was not shown", input);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application = new platform::TApplication(*argc, *argv);
    new dialog_answerer::Answerer([](const platform::DialogRequest& r) { Dialogs.push_back(r); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size == 0)
        return 0;
    TForm1 form;
    // From a few lists of N = 100 down to less than one small list.
    form.Memo2->SetCapacity(static_cast<size_t>(data[0]) * 512);

    constexpr size_t MaxClicks = 8;
    std::vector<std::string> inputs(1);
    for (size_t i = 1; i < size; ++i) {
        if (data[i] != 0xFF)
            inputs.back() += static_cast<char>(data[i]);
        else if (inputs.size() < MaxClicks)
            inputs.emplace_back();
        else
            break;
    }
    // Shown, so that each click is painted (and, with the paint check built
    // in, checked against a full repaint).
    form.show();
    QCoreApplication::processEvents();
    for (const std::string& input : inputs) {
        CheckClick(form, input);
        QCoreApplication::processEvents();
    }
    return 0;
}
