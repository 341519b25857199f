#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The three message entry points. Core code calls them; the window layer installs the presenter that shows
// the real dialog window. Tests answer them ahead of time through DialogSeam, so nothing ever blocks.
namespace Gobelinox::Dialogs {

// The platform's standard dialog types, as callers pass them to MessageDialog.
enum MsgDlgType
{
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtConfirmation = 3,
    mtCustom = 4
};

// The kinds ShowDialog takes: 1 warning, 2 information, 3 confirmation, any other value error.
enum DialogKind
{
    dkError = 0,
    dkWarning = 1,
    dkInformation = 2,
    dkConfirmation = 3
};

// Modal results.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

int ShowDialog(const QString& text, int kind, int defaultButton);
int MessageDialog(const QString& text, int dlgType, int buttons = 0, int helpContext = 0);
int ShowInformationMessage(const QString& text);

// Maps a standard dialog type to the kind that ShowDialog takes.
int kindForDialogType(int dlgType);

using Presenter = std::function<int(const QString& text, int kind, int defaultButton)>;
void setPresenter(Presenter presenter);

} // namespace Gobelinox::Dialogs

// Answers the next dialogs (and file dialogs) ahead of time and records what they said.
namespace Gobelinox::DialogSeam {

struct Shown
{
    QString text;
    int kind = 0;
    int defaultButton = 0;
    int result = 0;
};

// While enabled, every dialog takes the next queued answer (or 2, as if closed, when none is queued) and is
// recorded; no window is shown.
void enable();
void disable();
bool isEnabled();
void pushAnswer(int result);
void pushFileName(const QString& fileName); // an empty name answers as a cancelled file dialog
bool takeFileName(QString* fileName);       // false when no answer is queued
// Answers for text prompts (a code, a number); an empty text answers as a cancelled prompt.
void pushInput(const QString& text);
bool takeInput(QString* text);
QList<Shown> takeShown(); // the dialogs recorded since the last call
QStringList takeTexts();

} // namespace Gobelinox::DialogSeam
