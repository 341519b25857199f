// A second program on the same computer: attaches to the database named on the command line and reports what
// happened (exit 0 when attached, 1 with the error text on standard output otherwise).

#include "common/Errors.h"
#include "data/DataStore.h"
#include "data/fb/FbDatabase.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    Gobelinox::Fb::Database db;
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    db.setParams(Gobelinox::Data::DataStore::connectionParams(QStringLiteral("masterkey")));
    try {
        db.connect();
    } catch (const std::exception& e) {
        std::fputs(Gobelinox::exceptionText(e).toUtf8().constData(), stdout);
        return 1;
    }
    return 0;
}
