#pragma once

#include "data/dataset/Dataset.h"
#include "widgets/WorkWindow.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>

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

    // The herd book's copy of the standard, fetched by "&Synkroniser" and shown on "stambog data".
    Gobelinox::Data::Dataset cdsTempVarList{QStringLiteral("cdsTempVarList")};
    Gobelinox::Data::Dataset cdsTempGroup{QStringLiteral("cdsTempGroup")};
    Gobelinox::Data::Dataset cdsTempRaces{QStringLiteral("cdsTempRaces")};
    Gobelinox::Data::Dataset cdsTempPoints{QStringLiteral("cdsTempPoints")};
    Gobelinox::Data::Dataset cdsTempVariants{QStringLiteral("cdsTempVariants")};
    // A second cursor on the variant list's rows, by key: the names behind the race variants' variantUQ.
    Gobelinox::Data::Dataset cdsVarListLookup{QStringLiteral("cdsVarListLookup")};
    QTabWidget* pcStambog = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdTempGroup = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdTempRaces = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdTempPoints = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdTempVariants = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdTempVarList = nullptr;
    QPushButton* btnSynchronizeLocalDb = nullptr;
    // The run's "today"; the machine's date unless a test pins it.
    std::function<QDate()> today;

    void btnVlgVariantClick();
    // Fetches the herd book's standard: variant list, groups, breeds, schemes, race variants, in this order.
    void btnSynchronizeClick();
    // Brings the local standard in line with the fetched copy.
    void btnSynchronizeLocalDbClick();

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

    void makeStambogTab();

    TdmMain& m_dm;
    // The busy marks of the two flows: a second press while one runs does nothing.
    int m_fetchBusy = 0;
    int m_runBusy = 0;
    QStringList m_schemeFields;
    // The labels the data module gave the fields whose captions this window changes, given back on closing.
    QHash<QString, QString> m_schemeLabels;
    bool m_shown = false;
};
