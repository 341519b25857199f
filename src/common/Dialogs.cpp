/*
 * Sends each message either to the installed presenter or to a queue of prepared answers that
 * never blocks. MessageDialog and ShowInformationMessage both end in ShowDialog, where that choice
 * is made. The queues, the record of shown dialogs and the presenter are shared by the whole
 * process, so a test should enable the seam, push its answers, run, take the record and then
 * disable.
 */
#include "common/Dialogs.h"

#include <QDebug>
#include <QQueue>

namespace Gobelinox {
namespace {

struct SeamState
{
    bool enabled = false;
    QQueue<int> answers;
    QQueue<QString> fileNames;
    QQueue<QString> inputs;
    QList<DialogSeam::Shown> shown;
};

SeamState& seam()
{
    // Built at the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static SeamState s;
    return s;
}

Dialogs::Presenter& presenter()
{
    static Dialogs::Presenter p;
    return p;
}

// With the seam on, or without a presenter (core code run outside the program), a dialog never blocks.
int answerFromSeam(const QString& text, int kind, int defaultButton)
{
    SeamState& s = seam();
    // Queued answers are used up here even when the seam is off and only the presenter is lacking.
    const int result = s.answers.isEmpty() ? Dialogs::mrCancel : s.answers.dequeue();
    if (!s.enabled)
        qWarning().noquote() << "Dialog without a window:" << text;
    s.shown.append({text, kind, defaultButton, result});
    return result;
}

} // namespace

namespace Dialogs {

void setPresenter(Presenter p) { presenter() = std::move(p); }

int kindForDialogType(int dlgType)
{
    // The two enums number differently (mtWarning is 0 but dkWarning is 1), so a type must be
    // mapped, not cast.
    switch (dlgType) {
    case mtWarning: return dkWarning;
    case mtError: return dkError;
    case mtInformation: return dkInformation;
    case mtConfirmation:
    case mtCustom: return dkConfirmation;
    default: return dkInformation;
    }
}

int ShowDialog(const QString& text, int kind, int defaultButton)
{
    if (seam().enabled || !presenter())
        return answerFromSeam(text, kind, defaultButton);
    return presenter()(text, kind, defaultButton);
}

int MessageDialog(const QString& text, int dlgType, int /*buttons*/, int /*helpContext*/)
{
    // The buttons and help context are ignored on purpose: a question always offers "&Ja" and "&Nej".
    return ShowDialog(text, kindForDialogType(dlgType), 0);
}

int ShowInformationMessage(const QString& text) { return ShowDialog(text, dkInformation, 0); }

} // namespace Dialogs

namespace DialogSeam {

void enable() { seam().enabled = true; }
// Drops leftover answers and the record too; call takeShown first if they matter.
void disable() { seam() = SeamState{}; }
bool isEnabled() { return seam().enabled; }
void pushAnswer(int result) { seam().answers.enqueue(result); }
void pushFileName(const QString& fileName) { seam().fileNames.enqueue(fileName); }

bool takeFileName(QString* fileName)
{
    if (seam().fileNames.isEmpty())
        return false;
    *fileName = seam().fileNames.dequeue();
    return true;
}

void pushInput(const QString& text) { seam().inputs.enqueue(text); }

bool takeInput(QString* text)
{
    if (seam().inputs.isEmpty())
        return false;
    *text = seam().inputs.dequeue();
    return true;
}

// Empties the record as it returns it, and takeTexts does so through this call.
QList<Shown> takeShown() { return std::exchange(seam().shown, {}); }

QStringList takeTexts()
{
    QStringList texts;
    for (const Shown& s : takeShown())
        texts << s.text;
    return texts;
}

} // namespace DialogSeam
} // namespace Gobelinox
