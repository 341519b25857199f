/*
 * Tells which class letters a show has open and finds class texts that do not fit them.
 * openClassLetters() reads the letters from the show's current row, and its list is what the two
 * checks take. animalsOutsideTheClasses() puts each stored class through classTextProblem(), so
 * both answer by the same rule.
 */
#include "data/ShowClasses.h"

#include "data/dataset/Dataset.h"

#include <algorithm>

namespace Gobelinox::Data {

const QStringList& showClassLetters()
{
    static const QStringList letters = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "K", "L", "M", "Q", "S"};
    return letters;
}

QStringList openClassLetters(Dataset& skue)
{
    QStringList open;
    if (!skue.active() || !skue.currentRecord())
        return open;
    for (const QString& letter : showClassLetters()) {
        if (skue.field(QStringLiteral("Klasse") + letter).asBoolean())
            open << letter;
    }
    return open;
}

QString classTextProblem(const QString& klasse, const QStringList& openClasses)
{
    const QString text = klasse.trimmed();
    if (text.isEmpty())
        return QString();
    const QStringList& allowed = openClasses.isEmpty() ? showClassLetters() : openClasses;
    if (text.size() == 1 && allowed.contains(text.toUpper()))
        return QString();
    return QStringLiteral("Klassen \"") + text + QStringLiteral("\" er ikke en af skuets klasser (") +
           allowed.join(QStringLiteral(", ")) + QStringLiteral(").");
}

QStringList animalsOutsideTheClasses(const Dataset& animals, const QStringList& openClasses)
{
    const int klasseAt = animals.fieldIndex(QStringLiteral("Klasse"));
    const int numberAt = animals.fieldIndex(QStringLiteral("Katalognr"));
    if (klasseAt < 0 || numberAt < 0)
        return {};
    QList<std::pair<qint64, QString>> found;
    // Goes through the store and not the view, so an animal hidden by a filter, a range or a
    // master link is checked too.
    for (const RecordPtr& r : animals.store()->records()) {
        const QString klasse = animals.valueOf(*r, klasseAt).toString();
        if (klasse.isEmpty())
            continue;
        QString wrong = classTextProblem(klasse, openClasses);
        // classTextProblem() trims before it judges, so "A " passes it as "A"; the stored text is
        // held against its trimmed form to catch that.
        if (wrong.isEmpty() && klasse != klasse.trimmed())
            wrong = QStringLiteral("Klassen \"") + klasse + QStringLiteral("\" indeholder mellemrum.");
        if (wrong.isEmpty())
            continue;
        const QVariant number = animals.valueOf(*r, numberAt);
        const QString numberText = number.isNull() ? QStringLiteral("(intet)") : number.toString();
        // An animal without a number sorts as -1, ahead of those numbered from 0 up.
        found.append({number.isNull() ? -1 : number.toLongLong(),
                      QStringLiteral("Katalognr ") + numberText + QStringLiteral(": ") + wrong +
                          QStringLiteral(" Dyret får ingen præmie.")});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList lines;
    for (const auto& f : found)
        lines << f.second;
    return lines;
}

} // namespace Gobelinox::Data
