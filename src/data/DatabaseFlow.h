#pragma once

#include <QString>
#include <memory>

class TdmMain;

namespace Gobelinox::Data {

// What the database window decided.
struct DatabaseRequest
{
    QString name; // the show database (its folder's name)
    bool createNew = false;
    QString copyFrom; // for a new database: the show database whose data it starts from; empty: the template
};

// Makes (when asked) and opens a show database with the program's settings: the folder, the copy, the
// connection names and parameters, the data module's opening, and the preparation of a new show. On success
// the name is remembered as the database opened last. On any error nothing stays open, a half-made new folder
// is removed again, and the error is passed on.
std::unique_ptr<TdmMain> OpenShowDatabase(const DatabaseRequest& request);

} // namespace Gobelinox::Data
