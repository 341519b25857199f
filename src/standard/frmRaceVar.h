#pragma once

#include "widgets/WorkWindow.h"

#include <QHash>
#include <QStringList>

class QPushButton;
class QTabWidget;
class TdmMain;

namespace Gobelinox::Widgets {
class DatasetTableView;
class NavigatorBar;
} // namespace Gobelinox::Widgets

// The local breed standard: groups, their breeds and the breeds' scoring schemes on one tab, the variant list on
// another. Every edit goes through the data module's rules; the window only arranges the grids and keeps the
// scheme grid's captions in step with the current group and breed.
class TRaceVariantForm : public Gobelinox::Widgets::WorkWindow
{
    Q_OBJECT

public:
    explicit TRaceVariantForm(TdmMain& dm, QWidget* parent = nullptr);
    ~TRaceVariantForm() override;

    // Opens the window modally and frees it when it is closed; `synchronize` is the exchange's first step.
    static void execute(TdmMain& dm, QWidget* parent, bool synchronize = false);

    // Set by the exchange's first step: the fetch starts by itself when the window is first shown.
    bool doSynchronize = false;

    QPushButton* btnSynchronize = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget* tsRacer = nullptr;
    QWidget* tsVarianter = nullptr;
    QWidget* tsStambog = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdGruppe = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdRacer = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdRacePoint = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdVarlist = nullptr;
    Gobelinox::Widgets::NavigatorBar* navGruppe = nullptr;
    Gobelinox::Widgets::NavigatorBar* navRacer = nullptr;
    Gobelinox::Widgets::NavigatorBar* navRacePoint = nullptr;
    Gobelinox::Widgets::NavigatorBar* navVarlist = nullptr;
    QPushButton* btnVlgVariant = nullptr;

    void btnVlgVariantClick();

    // The scheme grid's column of a field; -1 when the grid has none.
    int schemeColumn(const QString& field) const;

protected:
    void showEvent(QShowEvent* event) override;
    QList<Gobelinox::Data::Dataset*> editedDatasets() const override;

private:
    Gobelinox::Widgets::DatasetTableView* makeGrid(const char* name, Gobelinox::Data::Dataset& dataset,
                                                   const QStringList& fields);
    Gobelinox::Widgets::NavigatorBar* makeNavigator(const char* name, Gobelinox::Data::Dataset& dataset);
    // Flags and numbers stay narrow; the scheme grid's long captions are written upwards instead.
    void sizeColumns();
    void markReadOnly();
    // The category columns and captions of a class-Q group, or of any other.
    void groupChanged();
    // "Dækfarve/Schat" for the two chinchilla breeds.
    void breedChanged();

    TdmMain& m_dm;
    QStringList m_schemeFields;
    // The labels the data module gave the fields whose captions this window changes, given back on closing.
    QHash<QString, QString> m_schemeLabels;
    bool m_shown = false;
};
