// Makes a show database full of exhibitors and animals, for trying the program on a show of a given size.
//
// Usage: skue_makeshow <target folder> <exhibitors> <animals> [--points] [--prizes] [--full] [--seed N]
//                      [--start yyyy-mm-dd] [--data <folder with the shipped data files>]
// --full gives a show as the office has it after the prize computation: points, the litter groups, trophies, the
// prize table and the club's logo (Logo.png in the data folder).
// The target folder gets SKUE.GDB and nothing else, as the database window makes a show; the show is read with
// the data folder's STANDARD.GDB and MEDLEM.FDB (the program's own Data folder by default), and the litter groups
// go into that standard. A target folder inside the data folder is a show the database window lists.

#include "ShowGenerator.h"

#include "common/Errors.h"
#include "common/uGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: skue_makeshow <target folder> <exhibitors> <animals> [--points] [--prizes] [--full] "
                         "[--seed N] [--start yyyy-mm-dd] [--data <folder>]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    Gobelinox::Tools::ShowPlan plan;
    QString dataFolder = QStringLiteral(SKUE_DATA_DIR);
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--points")) {
            plan.points = true;
        } else if (a == QLatin1String("--prizes")) {
            plan.points = true;
            plan.prizes = true;
        } else if (a == QLatin1String("--full")) {
            plan.points = plan.prizes = plan.litterGroups = plan.trophies = plan.prizeTable = true;
        } else if (a == QLatin1String("--seed") && hasValue) {
            bool ok = false;
            plan.seed = args[++i].toUInt(&ok);
            if (!ok)
                return usage();
        } else if (a == QLatin1String("--start") && hasValue) {
            plan.showStart = QDate::fromString(args[++i], Qt::ISODate);
            if (!plan.showStart.isValid())
                return usage();
        } else if (a == QLatin1String("--data") && hasValue) {
            dataFolder = args[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            positional << a;
        }
    }
    bool okExhibitors = false, okAnimals = false;
    if (positional.size() != 3)
        return usage();
    plan.exhibitors = positional[1].toInt(&okExhibitors);
    plan.animals = positional[2].toInt(&okAnimals);
    if (!okExhibitors || !okAnimals)
        return usage();

    try {
        const QString target = QDir(positional[0]).absolutePath();
        if (!QDir().mkpath(target))
            throw Gobelinox::Error(QStringLiteral("Kan ikke oprette mappen %1").arg(target));
        // The data module keeps a defaults file; this run's stays out of the user's own settings.
        QTemporaryDir settings;
        uGlobal::InitPaths(settings.filePath(QStringLiteral("skue_makeshow")));
        uGlobal::ResetToDefaults();
        // The logo is no file of a show folder: the database window would refuse to delete the show.
        if (plan.prizeTable)
            plan.logoFile = QDir(dataFolder).absoluteFilePath(QStringLiteral("Logo.png"));
        Gobelinox::Tools::ShowFiles files;
        const Gobelinox::Tools::ShowCounts counts = Gobelinox::Tools::makeShow(
            QDir(dataFolder).absolutePath(), target, plan, &files, Gobelinox::Tools::DataFiles::Shared);
        std::printf("%s: %d udstillere, %d dyr, %d dommere, %d pointrækker, %d pokaler, %d præmierækker\n",
                    qPrintable(files.show), counts.exhibitors, counts.animals, counts.judges, counts.points,
                    counts.trophies, counts.prizes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skue_makeshow: %s\n", Gobelinox::exceptionText(e).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
