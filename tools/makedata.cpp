// Builds the data files shipped in the program's Data folder from the schema scripts and the sample breed
// standard in data/, with the program's own database layer and upgrade steps:
//   "SKUE - TOM.GDB"  the empty show database at version 0 (no GOBELINOX: every new show runs the whole chain)
//   "STANDARD.GDB"    the standard database brought to the current version and filled with the sample standard
//   "MEDLEM.FDB"      the member database with an empty register
//
// Usage: skue_makedata <data source folder> <output folder>

#include "common/Errors.h"
#include "common/RecordID.h"
#include "data/DataStore.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbScript.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

using namespace Gobelinox;

namespace {

// Reads the whole file in one go and decodes it as UTF-8; a file that cannot be opened throws with
// its path and the system's reason. No text mode is set, so carriage returns come through and
// readCsv has to strip them.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Kan ikke læse %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// One sample table as text. readCsv gives each row exactly as many fields as the header, and at()
// builds on that; name is only there for error messages.
struct Csv
{
    QStringList header;
    QList<QStringList> rows;
    QString name;

    // Finds the cell by column name, so the columns of a file may stand in any order. The name
    // must match the header exactly, upper and lower case included; a missing column throws
    // instead of giving an empty cell. Blanks around the cell are dropped, those in the header are
    // not.
    QString at(const QStringList& row, const QString& column) const
    {
        const qsizetype i = header.indexOf(column);
        if (i < 0)
            throw Error(QStringLiteral("%1 mangler kolonnen %2").arg(name, column));
        return row.value(i).trimmed();
    }
};

// A plain split on semicolons without any quoting, so a cell can hold neither a semicolon nor a
// line break. The first line that is not empty is the header.
Csv readCsv(const QString& path)
{
    Csv csv;
    csv.name = QFileInfo(path).fileName();
    QStringList lines = readText(path).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line.remove(QLatin1Char('\r'));
    // Runs after the carriage returns are gone, so an empty line in a file with Windows line ends
    // is dropped too, as is the empty piece after the last line break. A line of blanks stays and
    // counts as a row.
    lines.removeAll(QString());
    if (lines.isEmpty())
        throw Error(QStringLiteral("%1 er tom").arg(path));
    csv.header = lines.takeFirst().split(QLatin1Char(';'));
    for (const QString& line : lines) {
        QStringList row = line.split(QLatin1Char(';'));
        // A trailing semicolon counts as a field: "a;b;" has three. With the sizes equal, a column
        // found in the header has a cell in each row.
        if (row.size() != csv.header.size())
            throw Error(QStringLiteral("%1: forkert antal felter i linjen \"%2\"").arg(csv.name, line));
        csv.rows << row;
    }
    return csv;
}

// An empty cell becomes a default-constructed value, not 0, so "nothing entered" stays apart from
// a typed zero. Text that is not a whole number, such as "3.5" or "x", throws and ends the build.
Fb::Value smallint(const QString& text)
{
    if (text.isEmpty())
        return Fb::Value();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("\"%1\" er ikke et tal").arg(text));
    return Fb::Value(qint16(v));
}

// The same parameters create a file, connect to it and open it again for the upgrade in build, so
// they are kept in one place.
QStringList params() { return Data::DataStore::connectionParams(QStringLiteral("masterkey")); }

// Builds in a temporary file and renames it at the end, so an interrupted build never leaves a file that looks
// finished.
QString freshFile(const QString& path)
{
    // The temporary file lies beside its target, so publish renames within one folder. What an
    // interrupted run left there is removed first; having nothing to remove is the normal case, so
    // the result is not looked at.
    const QString temp = path + QStringLiteral(".tmp");
    QFile::remove(temp);
    return temp;
}

// QFile::rename does not overwrite, so the old file has to go first. If it could not be removed,
// the rename fails and throws. Call this only when each connection to the temporary file is
// closed.
void publish(const QString& temp, const QString& path)
{
    QFile::remove(path);
    if (!QFile::rename(temp, path))
        throw Error(QStringLiteral("Kan ikke omdøbe %1 til %2").arg(temp, path));
}

// Creates the database, then connects to it and runs the script in one transaction. A failing
// script throws before the commit. The connection is closed at the end because the callers go on
// to rename the file or open it through a DataStore.
void createFromScript(const QString& file, const QString& script)
{
    Fb::Database::createDatabase(file, params());
    Fb::Database db;
    db.setDatabaseName(file);
    db.setParams(params());
    db.connect();
    Fb::Transaction tr(db);
    Fb::runScript(tr, script);
    tr.commit();
    db.disconnect();
}

// Fills the tables parents first: groups, breeds, the variant list, then the variants and point
// schemes that refer to them. The CSV files refer to each other by name while the rows need
// generated keys, so each parent step leaves a map from name to key for the steps after it.
// Nothing is committed here; that is left to build.
void fillStandard(Fb::Transaction& tr, const QString& folder)
{
    // Every row's OnlineUQ is its own key, as after a synchronisation with the herd book: the animal window offers
    // only breeds and variants the herd book knows.
    auto key = [] { return StrUtils::NewRecordID(QStringLiteral("HVX")); };

    // Group name to new key. Names should be unique in groups.csv: a repeated one would give two
    // rows, with the breeds all going to the later.
    QHash<QString, QString> groupKeys;
    const Csv groups = readCsv(folder + QStringLiteral("/groups.csv"));
    for (const QStringList& row : groups.rows) {
        const QString uq = key();
        Fb::Statement::exec(tr,
                            QStringLiteral("INSERT INTO \"Gruppe\" (\"Uniquekey\", \"Sortering\", \"Gruppe\", "
                                           "\"KlasseQ\", \"OnlineUQ\") VALUES (?, ?, ?, ?, ?)"),
                            {uq, smallint(groups.at(row, QStringLiteral("Sortering"))),
                             groups.at(row, QStringLiteral("Gruppe")), groups.at(row, QStringLiteral("KlasseQ")), uq});
        groupKeys.insert(groups.at(row, QStringLiteral("Gruppe")), uq);
    }

    QHash<QString, QString> breedKeys;
    const Csv breeds = readCsv(folder + QStringLiteral("/breeds.csv"));
    for (const QStringList& row : breeds.rows) {
        const QString group = breeds.at(row, QStringLiteral("Gruppe"));
        // Checked before the insert because value() on an unknown name would quietly give an empty
        // key, and the breed would belong to no group.
        if (!groupKeys.contains(group))
            throw Error(QStringLiteral("breeds.csv: ukendt gruppe %1").arg(group));
        const QString uq = key();
        Fb::Statement::exec(tr,
                            QStringLiteral("INSERT INTO \"Racer\" (\"Uniquekey\", \"GruppeUQ\", \"Sortering\", "
                                           "\"Race\", \"OnlineUQ\") VALUES (?, ?, ?, ?, ?)"),
                            {uq, groupKeys.value(group), smallint(breeds.at(row, QStringLiteral("Sortering"))),
                             breeds.at(row, QStringLiteral("Race")), uq});
        breedKeys.insert(breeds.at(row, QStringLiteral("Race")), uq);
    }

    QHash<QString, QString> varlistKeys;
    // The variants on their own, independent of breed. variants.csv then says which breed has
    // which, so a variant found in three breeds has one row here and three there.
    const Csv varlist = readCsv(folder + QStringLiteral("/varlist.csv"));
    for (const QStringList& row : varlist.rows) {
        const QString uq = key();
        Fb::Statement::exec(
            tr,
            QStringLiteral("INSERT INTO \"Varlist\" (\"Uniquekey\", \"Sortering\", \"Variant\", "
                           "\"Tegnet\", \"Farvet\", \"Hvid\", \"OnlineUQ\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {uq, smallint(varlist.at(row, QStringLiteral("Sortering"))), varlist.at(row, QStringLiteral("Variant")),
             varlist.at(row, QStringLiteral("Tegnet")), varlist.at(row, QStringLiteral("Farvet")),
             varlist.at(row, QStringLiteral("Hvid")), uq});
        varlistKeys.insert(varlist.at(row, QStringLiteral("Variant")), uq);
    }

    const Csv variants = readCsv(folder + QStringLiteral("/variants.csv"));
    for (const QStringList& row : variants.rows) {
        const QString breed = variants.at(row, QStringLiteral("Race"));
        const QString variant = variants.at(row, QStringLiteral("Variant"));
        // Both names must have come from the files read above. The row is joined with semicolons
        // again, so the message shows it much as it stands in the file.
        if (!breedKeys.contains(breed) || !varlistKeys.contains(variant))
            throw Error(QStringLiteral("variants.csv: ukendt race eller variant i \"%1\"").arg(row.join(';')));
        const QString uq = key();
        Fb::Statement::exec(tr,
                            QStringLiteral("INSERT INTO \"Variant\" (\"Uniquekey\", \"RaceUQ\", \"Sortering\", "
                                           "\"VariantUQ\", \"OnlineUQ\") VALUES (?, ?, ?, ?, ?)"),
                            {uq, breedKeys.value(breed), smallint(variants.at(row, QStringLiteral("Sortering"))),
                             varlistKeys.value(variant), uq});
    }

    const Csv schemes = readCsv(folder + QStringLiteral("/schemes.csv"));
    // Every column after the fixed ones is a scoring category of the same name.
    const QStringList fixed = {QStringLiteral("Race"),   QStringLiteral("Sortering"), QStringLiteral("Tegnet"),
                               QStringLiteral("Farvet"), QStringLiteral("Hvid"),      QStringLiteral("Bem")};
    QStringList categories;
    // The header decides the categories, so a new one needs a column in the file and in the
    // RacePoint table but no change here. A misspelt fixed column lands among the categories, and
    // at() then throws because the right name is missing.
    for (const QString& column : schemes.header) {
        if (!fixed.contains(column))
            categories << column;
    }
    QString sql = QStringLiteral("INSERT INTO \"RacePoint\" (\"Uniquekey\", \"RaceUQ\", \"Sortering\", \"Tegnet\", "
                                 "\"Farvet\", \"Hvid\", \"Bem\", \"OnlineUQ\"");
    // A column name cannot be a bound parameter, so it is put into the statement as a quoted
    // identifier, exactly as the header spells it.
    for (const QString& c : categories)
        sql += QStringLiteral(", \"%1\"").arg(c);
    // Eight placeholders for the eight columns named above and one more per category. With two
    // categories the statement has ten columns and ten placeholders.
    sql += QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?") + QStringLiteral(", ?").repeated(categories.size()) +
           QStringLiteral(")");
    for (const QStringList& row : schemes.rows) {
        const QString breed = schemes.at(row, QStringLiteral("Race"));
        if (!breedKeys.contains(breed))
            throw Error(QStringLiteral("schemes.csv: ukendt race %1").arg(breed));
        const QString uq = key();
        // Values are bound by position: these eight must keep the order of the column list, and
        // the categories follow in the order in which their names were added to the statement.
        std::vector<Fb::Value> values = {uq,
                                         breedKeys.value(breed),
                                         smallint(schemes.at(row, QStringLiteral("Sortering"))),
                                         schemes.at(row, QStringLiteral("Tegnet")),
                                         schemes.at(row, QStringLiteral("Farvet")),
                                         schemes.at(row, QStringLiteral("Hvid")),
                                         schemes.at(row, QStringLiteral("Bem")),
                                         uq};
        for (const QString& c : categories)
            values.push_back(smallint(schemes.at(row, c)));
        Fb::Statement::exec(tr, sql, values);
    }
}

// Each database is made under a temporary name and published only when complete. An error stops
// the build there; files published before it stay in place.
void build(const QString& source, const QString& output)
{
    QDir().mkpath(output);

    const QString templateFile = output + QStringLiteral("/SKUE - TOM.GDB");
    QString temp = freshFile(templateFile);
    createFromScript(temp, readText(source + QStringLiteral("/show_template.sql")));
    publish(temp, templateFile);

    const QString standardFile = output + QStringLiteral("/STANDARD.GDB");
    temp = freshFile(standardFile);
    createFromScript(temp, readText(source + QStringLiteral("/standard.sql")));
    {
        // The block ends the store's life before publish renames the file.
        Data::DataStore store;
        store.dbStandard.setDatabaseName(temp);
        store.dbStandard.setParams(params());
        store.dbStandard.connect();
        // The upgrade comes before the rows, so that they are inserted into tables of the current
        // version.
        store.UpgradeStandardDatabase();
        fillStandard(store.taStandard, source + QStringLiteral("/standard"));
        store.taStandard.commit();
        // Disconnected before publish: a database file still held open can block the rename, on
        // Windows above all.
        store.disconnectAll();
    }
    publish(temp, standardFile);

    const QString memberFile = output + QStringLiteral("/MEDLEM.FDB");
    temp = freshFile(memberFile);
    createFromScript(temp, readText(source + QStringLiteral("/member.sql")));
    publish(temp, memberFile);
}

} // namespace

// Exit codes: 0 when all three files are built, 1 when the build failed, 2 for a wrong call.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name is counted too, so two folders make three arguments.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: skue_makedata <data source folder> <output folder>\n");
        return 2;
    }
    try {
        build(args.at(1), args.at(2));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skue_makedata: %s\n", Gobelinox::exceptionText(e).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
