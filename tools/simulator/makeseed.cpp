// Writes the herd book's copy of the breed standard for the simulator: the rows of data/standard/*.csv with the
// keys the shipped STANDARD.GDB holds in its OnlineUQ columns. The data-file builder makes those keys fresh on every
// build, so they are read back from the built file; a CSV row the file does not hold stops the build, because the
// simulator would then offer the client a breed or variant it cannot match.
//
// Usage: skue_simulator_seed <csv folder> <STANDARD.GDB> <output json>
//
// This tool reads the database; the simulator itself only reads the JSON it writes.

#include "data/DataStore.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

namespace {

// Throws rather than exits, so main has one place that prints the message and returns 1. Being
// [[noreturn]], it lets a caller go on after a failed check as if the check had held.
[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

// One CSV file in memory. readCsv lets no row in that is wider or narrower than the header, so a
// column's index in the header is also its index in every row.
struct Csv
{
    QString name;
    QStringList header;
    QList<QStringList> rows;

    // Finds the column by its name, so the order of the columns in the file does not matter, but a
    // renamed or dropped column stops the build. The rows keep their text as read; the blanks
    // around a value are taken off here.
    QString at(const QStringList& row, const QString& column) const
    {
        const qsizetype i = header.indexOf(column);
        if (i < 0)
            fail(QStringLiteral("%1 mangler kolonnen %2").arg(name, column));
        return row.value(i).trimmed();
    }
};

// The same reading as the data-file builder: UTF-8, ";"-separated, a header line, blank lines skipped.
Csv readCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Kan ikke læse %1: %2").arg(path, file.errorString()));
    Csv csv;
    csv.name = QFileInfo(path).fileName();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line.remove(QLatin1Char('\r'));
    // This must come after the carriage returns are gone: in a file with CRLF line ends a blank
    // line is "\r" until then and would not count as empty.
    lines.removeAll(QString());
    if (lines.isEmpty())
        fail(QStringLiteral("%1 er tom").arg(path));
    // The header names are not trimmed, so a column has to be written exactly as build() asks for
    // it. There is no quoting either: a ";" inside a value starts a new field.
    csv.header = lines.takeFirst().split(QLatin1Char(';'));
    for (const QString& line : lines) {
        const QStringList row = line.split(QLatin1Char(';'));
        // An empty last value still counts as a field: "a;b;" splits into three, so a row may end
        // in blanks but may not leave out its separators.
        if (row.size() != csv.header.size())
            fail(QStringLiteral("%1: forkert antal felter i linjen \"%2\"").arg(csv.name, line));
        csv.rows << row;
    }
    return csv;
}

// An empty text is no number to toInt and stops the build too. Cells that may be blank go through
// optionalNumber.
int number(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        fail(QStringLiteral("\"%1\" er ikke et tal").arg(text));
    return v;
}

// A blank cell becomes a JSON null, not 0, so "no value" and "zero" stay apart in the seed.
QJsonValue optionalNumber(const QString& text) { return text.isEmpty() ? QJsonValue() : QJsonValue(number(text)); }

// Only a capital T at the start is true: "T" and "True" are, while "true", "1" and a blank are
// false without any error.
bool flag(const QString& text) { return text.startsWith(QLatin1Char('T')); }

// local key -> OnlineUQ, and a natural key -> local key, for one table.
struct Keys
{
    QHash<QString, QString> online; // Uniquekey -> OnlineUQ
    QHash<QString, QString> byName; // natural key -> Uniquekey
};

// The query must select the local key, the OnlineUQ and the natural key in that order, since they
// are read by position. All three are trimmed so that padded columns match the trimmed CSV values.
// If two rows share a natural key, the later one replaces the earlier.
Keys readKeys(Gobelinox::Fb::Transaction& tr, const QString& sql)
{
    Keys keys;
    Gobelinox::Fb::Statement q(tr, sql);
    q.execute();
    while (q.fetch()) {
        const QString uq = q.value(0).toString().trimmed();
        keys.online.insert(uq, q.value(1).toString().trimmed());
        keys.byName.insert(q.value(2).toString().trimmed(), uq);
    }
    return keys;
}

// Goes in two steps, natural key to local key to OnlineUQ. A name the table lacks and a row whose
// OnlineUQ is blank both end in an empty text and stop the build, so no empty key gets into the
// seed.
QString onlineKey(const Keys& keys, const QString& natural, const QString& what)
{
    const QString uq = keys.byName.value(natural);
    const QString online = keys.online.value(uq);
    if (uq.isEmpty() || online.isEmpty())
        fail(QStringLiteral("STANDARD.GDB har ingen OnlineUQ for %1 \"%2\"").arg(what, natural));
    return online;
}

// Reads all the keys first, then turns each CSV file into an array stored under the name of its
// endpoint. References between rows (gruppeUQ, raceUQ, variantUQ) are written as online keys; the
// local keys serve only to look things up here.
QJsonObject build(const QString& folder, const QString& standardFile)
{
    // The engine holds a file for one process: read a copy, so a test that has the built file open cannot stop us.
    QTemporaryDir temp;
    const QString copy = temp.filePath(QStringLiteral("STANDARD.GDB"));
    if (!temp.isValid() || !QFile::copy(standardFile, copy))
        fail(QStringLiteral("Kan ikke kopiere %1").arg(standardFile));
    // QFile::copy gives the copy the permissions of the source, so a write-protected built file
    // would otherwise lead to a write-protected database.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    // Declared after the temporary folder and so destroyed before it: the connection is gone by
    // the time the folder is removed, also when a failure leaves this function early.
    Gobelinox::Fb::Database db;
    db.setDatabaseName(copy);
    db.setParams(Gobelinox::Data::DataStore::connectionParams(QStringLiteral("masterkey")));
    db.connect();
    Gobelinox::Fb::Transaction tr(db);
    tr.start();
    const Keys groupKeys =
        readKeys(tr, QStringLiteral("select \"Uniquekey\", \"OnlineUQ\", \"Gruppe\" from \"Gruppe\""));
    const Keys breedKeys = readKeys(tr, QStringLiteral("select \"Uniquekey\", \"OnlineUQ\", \"Race\" from \"Racer\""));
    const Keys varlistKeys =
        readKeys(tr, QStringLiteral("select \"Uniquekey\", \"OnlineUQ\", \"Variant\" from \"Varlist\""));
    // Race variants and schemes are named by their breed's local key and their sort position.
    const Keys variantKeys = readKeys(
        tr, QStringLiteral(
                "select \"Uniquekey\", \"OnlineUQ\", trim(\"RaceUQ\") || '/' || \"Sortering\" from \"Variant\""));
    // RaceUQ is trimmed inside the query because readKeys trims only the ends of the joined text;
    // padding before the "/" would stay and never match. A breed with local key K1 and sort
    // position 3 gives "K1/3".
    const Keys schemeKeys = readKeys(
        tr, QStringLiteral(
                "select \"Uniquekey\", \"OnlineUQ\", trim(\"RaceUQ\") || '/' || \"Sortering\" from \"RacePoint\""));
    // Nothing was written, and the keys now live in the hashes, so the database can be closed
    // before the CSV files are read.
    tr.rollback();
    db.disconnect();

    QJsonObject seed;

    QJsonArray groups;
    const Csv groupCsv = readCsv(folder + QStringLiteral("/groups.csv"));
    for (const QStringList& row : groupCsv.rows) {
        const QString name = groupCsv.at(row, QStringLiteral("Gruppe"));
        groups.append(QJsonObject{{QStringLiteral("uniquekey"), onlineKey(groupKeys, name, QStringLiteral("gruppe"))},
                                  {QStringLiteral("sortering"), number(groupCsv.at(row, QStringLiteral("Sortering")))},
                                  {QStringLiteral("gruppe"), name},
                                  {QStringLiteral("klasseQ"), flag(groupCsv.at(row, QStringLiteral("KlasseQ")))}});
    }
    seed.insert(QStringLiteral("group"), groups);

    QJsonArray breeds;
    const Csv breedCsv = readCsv(folder + QStringLiteral("/breeds.csv"));
    for (const QStringList& row : breedCsv.rows) {
        const QString name = breedCsv.at(row, QStringLiteral("Race"));
        breeds.append(
            QJsonObject{{QStringLiteral("uniquekey"), onlineKey(breedKeys, name, QStringLiteral("race"))},
                        {QStringLiteral("gruppeUQ"),
                         onlineKey(groupKeys, breedCsv.at(row, QStringLiteral("Gruppe")), QStringLiteral("gruppe"))},
                        {QStringLiteral("sortering"), number(breedCsv.at(row, QStringLiteral("Sortering")))},
                        {QStringLiteral("race"), name}});
    }
    seed.insert(QStringLiteral("race"), breeds);

    QJsonArray varlist;
    const Csv varlistCsv = readCsv(folder + QStringLiteral("/varlist.csv"));
    for (const QStringList& row : varlistCsv.rows) {
        const QString name = varlistCsv.at(row, QStringLiteral("Variant"));
        varlist.append(
            QJsonObject{{QStringLiteral("uniquekey"), onlineKey(varlistKeys, name, QStringLiteral("variant"))},
                        {QStringLiteral("sortering"), number(varlistCsv.at(row, QStringLiteral("Sortering")))},
                        {QStringLiteral("variant"), name},
                        {QStringLiteral("tegnet"), flag(varlistCsv.at(row, QStringLiteral("Tegnet")))},
                        {QStringLiteral("farvet"), flag(varlistCsv.at(row, QStringLiteral("Farvet")))},
                        {QStringLiteral("hvid"), flag(varlistCsv.at(row, QStringLiteral("Hvid")))}});
    }
    seed.insert(QStringLiteral("variantlist"), varlist);

    QJsonArray variants;
    const Csv variantCsv = readCsv(folder + QStringLiteral("/variants.csv"));
    for (const QStringList& row : variantCsv.rows) {
        const QString breed = variantCsv.at(row, QStringLiteral("Race"));
        const QString sortering = variantCsv.at(row, QStringLiteral("Sortering"));
        // For a breed the database lacks this is empty. The key then starts with the slash, such
        // as "/3", and the racevariant lookup below stops the build with that text in its message.
        // The sort position is joined as text, so "03" in the CSV would not find "K1/3".
        const QString local = breedKeys.byName.value(breed);
        variants.append(QJsonObject{
            {QStringLiteral("uniquekey"),
             onlineKey(variantKeys, local + QLatin1Char('/') + sortering, QStringLiteral("racevariant"))},
            {QStringLiteral("raceUQ"), onlineKey(breedKeys, breed, QStringLiteral("race"))},
            {QStringLiteral("sortering"), number(sortering)},
            {QStringLiteral("variantUQ"),
             onlineKey(varlistKeys, variantCsv.at(row, QStringLiteral("Variant")), QStringLiteral("variant"))}});
    }
    seed.insert(QStringLiteral("variant"), variants);

    QJsonArray schemes;
    const Csv schemeCsv = readCsv(folder + QStringLiteral("/schemes.csv"));
    // Every column not listed here is taken for a point category. A new category in the CSV
    // therefore needs no change, but a new column of another kind must be added to this list, or
    // it ends up among the categories.
    const QStringList fixed = {QStringLiteral("Race"),   QStringLiteral("Sortering"), QStringLiteral("Tegnet"),
                               QStringLiteral("Farvet"), QStringLiteral("Hvid"),      QStringLiteral("Bem")};
    for (const QStringList& row : schemeCsv.rows) {
        const QString breed = schemeCsv.at(row, QStringLiteral("Race"));
        const QString sortering = schemeCsv.at(row, QStringLiteral("Sortering"));
        const QString local = breedKeys.byName.value(breed);
        QJsonObject scheme{{QStringLiteral("uniquekey"),
                            onlineKey(schemeKeys, local + QLatin1Char('/') + sortering, QStringLiteral("pointskala"))},
                           {QStringLiteral("raceUQ"), onlineKey(breedKeys, breed, QStringLiteral("race"))},
                           {QStringLiteral("sortering"), number(sortering)},
                           {QStringLiteral("bem"), schemeCsv.at(row, QStringLiteral("Bem"))},
                           {QStringLiteral("tegnet"), flag(schemeCsv.at(row, QStringLiteral("Tegnet")))},
                           {QStringLiteral("farvet"), flag(schemeCsv.at(row, QStringLiteral("Farvet")))},
                           {QStringLiteral("hvid"), flag(schemeCsv.at(row, QStringLiteral("Hvid")))}};
        // The herd book names its categories in lower case.
        for (const QString& column : schemeCsv.header) {
            // A category left blank for a breed is still inserted, as null, so all schemes carry
            // the same set of members.
            if (!fixed.contains(column))
                scheme.insert(column.toLower(), optionalNumber(schemeCsv.at(row, column)));
        }
        schemes.append(scheme);
    }
    seed.insert(QStringLiteral("racepoint"), schemes);
    return seed;
}

} // namespace

// Exit code 2 means wrong arguments and 1 that the seed could not be made; a build step sees both
// as a failure.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: skue_simulator_seed <csv folder> <STANDARD.GDB> <output json>\n");
        return 2;
    }
    try {
        // The seed is complete before the output is opened, so a failed lookup leaves an earlier
        // seed file as it was.
        const QJsonObject seed = build(args.at(1), args.at(2));
        // QSaveFile writes to a temporary file and puts it in place on commit, so a half-written
        // seed is never found under the final name.
        QSaveFile out(args.at(3));
        if (!out.open(QIODevice::WriteOnly))
            fail(QStringLiteral("Kan ikke skrive %1").arg(args.at(3)));
        out.write(QJsonDocument(seed).toJson(QJsonDocument::Indented));
        // A write error is remembered and makes commit fail, which is why the result of write is
        // not looked at.
        if (!out.commit())
            fail(QStringLiteral("Kan ikke skrive %1").arg(args.at(3)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skue_simulator_seed: %s\n", e.what());
        return 1;
    }
    return 0;
}
