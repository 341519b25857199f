#pragma once

#include "widgets/WorkWindow.h"

class QPushButton;
class TdmMain;

namespace Gobelinox::Widgets {
class DatasetTableView;
class NavigatorBar;
} // namespace Gobelinox::Widgets

// The trophies of the show (cdsPokal) in an editable grid. What the typed catalogue numbers fill in is the data
// module's rule; the window offers the breed and variant look-ups and the buttons around the grid.
class TPokalForm : public Gobelinox::Widgets::WorkWindow
{
    Q_OBJECT

public:
    explicit TPokalForm(TdmMain& dm, QWidget* parent = nullptr);
    ~TPokalForm() override;

    // Opens the window modally, maximised, and frees it when it is closed.
    static void execute(TdmMain& dm, QWidget* parent);

    Gobelinox::Widgets::DatasetTableView* grdPokal = nullptr;
    Gobelinox::Widgets::NavigatorBar* navTop = nullptr;
    Gobelinox::Widgets::NavigatorBar* navBottom = nullptr;
    QPushButton* btnOpret = nullptr;
    QPushButton* btnGem = nullptr;
    QPushButton* btnSlet = nullptr;

    void btnOpretClick();
    void btnGemClick();
    void btnSletClick();

    // Whether the variant column takes no input: the row's breed is not in the breed list.
    bool variantReadOnly() const { return m_variantReadOnly; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QList<Gobelinox::Data::Dataset*> editedDatasets() const override;

private:
    friend class PokalDelegate;

    void buildGrid();
    void sizeColumns();
    void dsPokalStateChange();
    // The variant list follows the row's breed while a row is edited and lists every variant otherwise.
    void linkVariants(bool editing);
    void followBreed();
    // Puts the current row into edit, as a cell editor or the Delete key starts changing it.
    void startEdit();
    bool isVariantColumn(int column) const;
    bool isLookupColumn(int column) const;
    QWidget* openEditor() const;
    // Hands what an open cell editor holds to the row before it is posted.
    void commitOpenEditor();
    void dropOpenEditor();

    TdmMain& m_dm;
    Gobelinox::Data::Dataset* m_breeds = nullptr;
    Gobelinox::Data::Dataset* m_variants = nullptr;
    bool m_variantsLinked = false;
    bool m_variantReadOnly = true;
    QString m_followedBreed;
    int m_updater = 0;
    bool m_shown = false;
};
