#pragma once

#include "data/dataset/RecordStore.h"
#include "entries/PersonDialog.h"

class QLabel;

// The exhibitor dialog: one exhibitor of the show (cdsUdstiller), with the copy from the member register.
class TUdstillerForm : public PersonDialog
{
    Q_OBJECT

public:
    explicit TUdstillerForm(QWidget* parent = nullptr);

    QLineEdit* edUdstiller = nullptr; // "Avlers navn :", display only
    QLineEdit* edtMedlemsnr = nullptr;
    QPushButton* btnSearch = nullptr;

    void btnNyClick();
    void btnGemClick();
    void btnSearchClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void copyMember(const Gobelinox::Data::RecordPtr& member);
};
