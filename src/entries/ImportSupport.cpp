#include "entries/ImportSupport.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/dmMainDb.h"

using namespace Gobelinox::Dialogs;

namespace Gobelinox::Entries {
namespace {
const QString kLineBreak = QStringLiteral("\r\n");
}

bool checkImportFile(const QStringList& lines, const QString& header)
{
    if (lines.isEmpty()) {
        MessageDialog(QStringLiteral("Filen har intet indhold."), mtError);
        return false;
    }
    if (lines.first().compare(header, Qt::CaseInsensitive) != 0) {
        MessageDialog(QStringLiteral("Filen har forkert indhold!") + kLineBreak +
                          QStringLiteral("Første linie skal indeholde følgende kolonner:") + kLineBreak + header,
                      mtWarning);
        return false;
    }
    return true;
}

bool confirmImportCount(const QStringList& lines, const QString& question)
{
    return MessageDialog(QStringLiteral("Der er fundet ") + QString::number(lines.size() - 1) +
                             QStringLiteral(" post(er) til indlæsning.") + kLineBreak + question,
                         mtConfirmation) == mrYes;
}

void showImportNotes(const QStringList& notes)
{
    if (!notes.isEmpty())
        ShowInformationMessage(notes.join(kLineBreak));
}

BulkPosting::BulkPosting(TdmMain& dm, std::vector<Data::Dataset*> written, std::vector<Data::Dataset*> quiet)
    : m_dm(dm), m_written(std::move(written)), m_quiet(std::move(quiet)), m_wasWriteThrough(dm.GeneralAfterPostActive)
{
    for (Data::Dataset* ds : m_quiet)
        ds->disableControls();
    m_dm.GeneralAfterPostActive = false;
}

void BulkPosting::restore()
{
    if (m_done)
        return;
    m_done = true;
    m_dm.GeneralAfterPostActive = m_wasWriteThrough;
    // The details before their masters, so that a detail follows its master's final row once.
    for (auto it = m_quiet.rbegin(); it != m_quiet.rend(); ++it)
        (*it)->enableControls();
}

void BulkPosting::finish()
{
    for (Data::Dataset* ds : m_written)
        ds->cancel(); // a row the rules refused is not stored
    const bool write = m_wasWriteThrough;
    restore();
    if (write) {
        for (Data::Dataset* ds : m_written)
            m_dm.ApplyUpdates(*ds);
    }
}

BulkPosting::~BulkPosting()
{
    if (m_done)
        return;
    try {
        finish();
    } catch (const std::exception& e) {
        // Already on the way out with an error; this one is the worse news, so the user sees it.
        Dialogs::MessageDialog(exceptionText(e), mtError);
    }
}

} // namespace Gobelinox::Entries
