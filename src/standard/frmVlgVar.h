#pragma once

#include <QDialog>
#include <QStringList>

class QKeyEvent;
class QListWidget;
class QPushButton;
class TdmMain;

// Which entries of the variant list a breed has: every entry with a tick box, the breed's own ticked. OK
// replaces the breed's race variants by the ticked entries.
class TVlgVariantForm : public QDialog
{
    Q_OBJECT

public:
    explicit TVlgVariantForm(TdmMain& dm, QWidget* parent = nullptr);

    // Shows the chooser modally for the current breed of cdsRacer and returns when it has closed; nothing
    // without a breed. The caller posts before and commits after.
    static void execute(TdmMain& dm, QWidget* parent);

    // One line of the list: sort position, name and the colour kinds as "T", "F" and "H" or blanks.
    static QString lineText(const QString& sortering, const QString& variant, bool tegnet, bool farvet, bool hvid);

    // The variant-list keys, parallel to the lines.
    const QStringList& keys() const { return m_keys; }

    QListWidget* lbVarianter = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnLuk = nullptr;

    void btnOKClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillList();
    // Deletes the breed's race variants and appends the ticked ones, written to the database as one change.
    // False when the user chose to keep the breed's variants as they are.
    bool replaceRaceVariants();
    bool confirmDroppedVariants(const QStringList& ticked) const;

    TdmMain& m_dm;
    QString m_breedKey;
    QStringList m_keys;
};
