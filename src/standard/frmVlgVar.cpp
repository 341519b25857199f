#include "standard/frmVlgVar.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/AnimalUse.h"
#include "data/dataset/EditScope.h"
#include "data/dmMainDb.h"
#include "entries/EntryUi.h"
#include "widgets/ErrorGuard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <unordered_set>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {
const QString kUniquekey = QStringLiteral("Uniquekey");
const QString kRaceUQ = QStringLiteral("RaceUQ");
const QString kVariantUQ = QStringLiteral("VariantUQ");
const QString kSortering = QStringLiteral("Sortering");
const QString kLineBreak = QStringLiteral("\r\n");

struct KeyHash
{
    size_t operator()(const QString& s) const { return qHash(s); }
};
using KeySet = std::unordered_set<QString, KeyHash>;
} // namespace

TVlgVariantForm::TVlgVariantForm(TdmMain& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("VlgVariantForm"));
    setWindowTitle(QStringLiteral("Vælg varianter"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Entries::makeTitlePanel(this, QStringLiteral("Angiv varianter")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 6, 9, 9);
    outer->addLayout(body, 1);

    lbVarianter = new QListWidget(this);
    lbVarianter->setObjectName(QStringLiteral("lbVarianter"));
    // The lines line up in their columns only in a fixed-pitch font.
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    lbVarianter->setFont(fixed);
    lbVarianter->setUniformItemSizes(true);
    body->addWidget(lbVarianter, 1);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    btnLuk = new QPushButton(QStringLiteral("&Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    btnLuk->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnLuk);
    body->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { Gui::runGuarded([this] { btnOKClick(); }); });
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::reject);

    const int lineWidth = QFontMetrics(fixed).horizontalAdvance(QString(46, QLatin1Char('M')));
    resize(lineWidth + 40, 520);
    fillList();
}

void TVlgVariantForm::execute(TdmMain& dm, QWidget* parent)
{
    if (dm.cdsRacer.isEmpty())
        return;
    TVlgVariantForm form(dm, parent);
    form.exec();
}

QString TVlgVariantForm::lineText(const QString& sortering, const QString& variant, bool tegnet, bool farvet, bool hvid)
{
    const QLatin1Char blank(' ');
    return sortering + QStringLiteral("  ") + variant + QStringLiteral("  ") + (tegnet ? QLatin1Char('T') : blank) +
           (farvet ? QLatin1Char('F') : blank) + (hvid ? QLatin1Char('H') : blank);
}

void TVlgVariantForm::fillList()
{
    const Gui::WaitCursor wait;
    lbVarianter->clear();
    m_keys.clear();
    m_breedKey = m_dm.cdsRacer.isEmpty() ? QString() : m_dm.cdsRacer.field(kUniquekey).asString();

    // The breed's entries as a set of whole keys: a key that is the tail of another ("17" in "117") is a
    // different entry, and herd-book keys can be that short.
    KeySet chosen;
    const Dataset& variants = m_dm.cdsVariant;
    const int raceField = variants.fieldIndex(kRaceUQ);
    const int variantField = variants.fieldIndex(kVariantUQ);
    if (!m_breedKey.isEmpty()) {
        for (const RecordPtr& r : variants.store()->records()) {
            if (r->values.value(raceField).toString() == m_breedKey)
                chosen.insert(r->values.value(variantField).toString());
        }
    }

    // Straight through the list's rows, without moving its cursor or looking anything up per line.
    const Dataset& list = m_dm.cdsVarlist;
    const int key = list.fieldIndex(kUniquekey), sortering = list.fieldIndex(kSortering),
              name = list.fieldIndex(QStringLiteral("Variant")), tegnet = list.fieldIndex(QStringLiteral("Tegnet")),
              farvet = list.fieldIndex(QStringLiteral("Farvet")), hvid = list.fieldIndex(QStringLiteral("Hvid"));
    const int rows = list.recordCount();
    m_keys.reserve(rows);
    QList<QListWidgetItem*> items;
    for (int row = 0; row < rows; ++row) {
        const QString entryKey = list.value(row, key).toString();
        m_keys << entryKey;
        auto* item = new QListWidgetItem(
            lineText(list.displayText(row, sortering), list.displayText(row, name), flagIsTrue(list.value(row, tegnet)),
                     flagIsTrue(list.value(row, farvet)), flagIsTrue(list.value(row, hvid))));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(chosen.count(entryKey) ? Qt::Checked : Qt::Unchecked);
        lbVarianter->addItem(item);
    }
}

void TVlgVariantForm::btnOKClick()
{
    {
        const Gui::WaitCursor wait;
        m_dm.CommitTransactions();
        if (!replaceRaceVariants())
            return;
    }
    accept();
}

bool TVlgVariantForm::confirmDroppedVariants(const QStringList& ticked) const
{
    // Animals of the show with a variant the breed no longer has could not be judged or numbered.
    const Dataset& variants = m_dm.cdsVariant;
    const int raceField = variants.fieldIndex(kRaceUQ);
    const int variantField = variants.fieldIndex(kVariantUQ);
    const int name = m_dm.cdsVarlist.fieldIndex(QStringLiteral("Variant"));
    QStringList used;
    int animals = 0;
    for (const RecordPtr& r : variants.store()->records()) {
        const QString entry = r->values.value(variantField).toString();
        if (r->values.value(raceField).toString() != m_breedKey || ticked.contains(entry))
            continue;
        const int count = Data::animalsOfVariant(m_dm.cdsDyr, entry, m_breedKey);
        if (count == 0)
            continue;
        animals += count;
        const RecordPtr listed = m_dm.cdsVarlist.lookup(kUniquekey, entry);
        used << (listed ? m_dm.cdsVarlist.valueOf(*listed, name).toString() : entry) + QStringLiteral(": ") +
                    QString::number(count) + QStringLiteral(" dyr");
    }
    if (used.isEmpty())
        return true;
    return Dialogs::ShowDialog(QStringLiteral("Ønsker du at fjerne disse varianter fra racen ?") + kLineBreak +
                                   used.join(kLineBreak) + kLineBreak +
                                   Data::animalsInUseWarning(animals, QStringLiteral("dem")),
                               Dialogs::dkConfirmation, Dialogs::mrNo) == Dialogs::mrYes;
}

bool TVlgVariantForm::replaceRaceVariants()
{
    if (m_breedKey.isEmpty())
        return true;
    Dataset& variants = m_dm.cdsVariant;
    if (variants.editing())
        variants.post();
    // Anything in the log from before belongs to the user, not to this choice: written first, so that undoing
    // the choice on an error undoes only its own changes.
    m_dm.ApplyUpdates(variants);

    QStringList ticked;
    for (int line = 0; line < lbVarianter->count() && line < m_keys.size(); ++line) {
        if (lbVarianter->item(line)->checkState() == Qt::Checked)
            ticked << m_keys[line];
    }
    if (!confirmDroppedVariants(ticked))
        return false;

    // Nothing of a choice that could not be stored may reach the database by a later write.
    const auto dropChoice = [&variants] {
        if (variants.editing())
            variants.cancel();
        variants.store()->cancelUpdates();
    };
    // A row the database refuses must end the whole choice: the question for one row would let the user skip
    // it and write the rest, leaving the breed with part of the new set.
    const TdmMain::UpdateErrorHandler asking = m_dm.updateErrorHandler();
    m_dm.setUpdateErrorHandler({});
    const auto askAgain = qScopeGuard([&] { m_dm.setUpdateErrorHandler(asking); });
    try {
        {
            // Deleting and appending row by row would write each at once, and a failure half-way would leave
            // the breed short: the rows go into the log, and the log is written in one transaction below.
            const QScopedValueRollback<bool> logOnly(m_dm.GeneralAfterPostActive, false);
            // A copy of the rows of its own, without the write-through on delete and with the breed compared by
            // value, so that no cursor or filter of the breed-standard window moves.
            Dataset own(QStringLiteral("cdsVariantVlg"));
            own.cloneCursor(&variants);
            own.open();
            const int raceField = own.fieldIndex(kRaceUQ);
            const QString breed = m_breedKey;
            own.setFilter([raceField, breed](const Dataset&, const Record& r) {
                return r.values.value(raceField).toString() == breed;
            });
            while (!own.isEmpty()) {
                own.first();
                own.deleteRecord();
            }

            const Dataset& list = m_dm.cdsVarlist;
            const int listSortering = list.fieldIndex(kSortering);
            for (const QString& entryKey : ticked) {
                const RecordPtr entry = list.lookup(kUniquekey, entryKey);
                if (!entry)
                    continue;
                // The breed link and the row's own key are the data module's new-record defaults.
                EditScope row(variants, EditScope::Append);
                variants.field(kSortering).setValue(entry->values.value(listSortering));
                variants.field(kVariantUQ).setValue(entryKey);
                row.post();
            }
        }
        m_dm.ApplyUpdates(variants);
        m_dm.CommitTransactions();
    } catch (const SilentAbort&) {
        dropChoice();
        throw;
    } catch (const std::exception& e) {
        dropChoice();
        throw Error(QStringLiteral("Racens varianter blev ikke ændret.") + kLineBreak + exceptionText(e));
    }
    return true;
}

void TVlgVariantForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Only a plain Esc closes; with Shift, Ctrl or Alt held it is taken as a slip of the hand.
        if (!(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            reject();
        else
            event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
