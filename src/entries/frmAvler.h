#pragma once

#include "entries/PersonDialog.h"

// The breeder dialog: one member of the member register (cdsMedlem).
class TAvlerForm : public PersonDialog
{
    Q_OBJECT

public:
    explicit TAvlerForm(QWidget* parent = nullptr);

    void btnNyClick();
    void btnGemClick();
};
