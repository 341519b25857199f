/*
 * Makes one printout from the command line and writes it to a file. parsePrintCommand() turns the
 * arguments into a PrintCommand, with the table kOptions deciding which options exist, which
 * printouts take them and how they change the choice; the help text is built from the same table.
 * runPrintCommand() then opens the show, diverts the program's dialogs to the error output through
 * BatchMessages, renders the document and writes it only if no message was shown. Failures travel
 * as exceptions up to runPrintCommand(), which turns them into text and an exit code.
 */
#include "printing/PrintCommand.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/uGlobal.h"
#include "data/DatabaseFolders.h"
#include "data/DatabaseNames.h"
#include "data/dmMainDb.h"
#include "printing/ReportWriters.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

namespace Gobelinox::Print {
namespace {

// An option, the printouts it belongs to and what it does to the choice.
struct Option
{
    // Written without the leading dashes, which the parser cuts off before the lookup and the help
    // puts back.
    const char* name;
    const char* value; // the value's placeholder in the help; nullptr for a switch
    // Empty means that the option fits every printout; belongsTo() and printoutList() both read it
    // so. The list only refers to its elements, which live as long as kOptions because the table
    // is initialised directly from braces. An Option filled from a temporary list elsewhere would
    // be left pointing at elements that are gone.
    std::initializer_list<int> printouts;
    const char* help;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It may throw
    // Error to refuse the value or the option.
    void (*apply)(PrintChoice&, const QString& value);
};

int perPage(const QString& value)
{
    // The text is compared before it is converted, so a spelling such as "0100" is refused
    // although toInt() would read it as 100.
    if (value == QLatin1String("100") || value == QLatin1String("200") || value == QLatin1String("300"))
        return value.toInt();
    throw Error(QStringLiteral("--per-side skal være 100, 200 eller 300, ikke \"%1\".").arg(value));
}

ExhibitorLayout labels(const QString& value)
{
    if (value == QLatin1String("3x7"))
        return ExhibitorLayout::Labels37;
    if (value == QLatin1String("3x8"))
        return ExhibitorLayout::Labels38;
    if (value == QLatin1String("3x6"))
        return ExhibitorLayout::Labels36;
    throw Error(QStringLiteral("--labels skal være 3x7, 3x8 eller 3x6, ikke \"%1\".").arg(value));
}

// Picks the settings by the printout already stored in the choice, with the trophy signs for
// everything but the honour prize signs. The printout must therefore be set before an option that
// uses this is applied.
SignChoice& signs(PrintChoice& c) { return c.printout == poHonourPrizeSigns ? c.honourSigns : c.trophySigns; }

const Option kOptions[] = {
    {"uden-sidenummer",
     nullptr,
     {},
     "uden \"Medtag side nummer\"",
     [](PrintChoice& c, const QString&) { c.pageNumbers = false; }},
    {"uden-alder",
     nullptr,
     {poEntryList},
     "\"Udelad beregnet alder på udskrift\"",
     [](PrintChoice& c, const QString&) { c.entryOmitAge = true; }},
    {"til-salg",
     nullptr,
     {poEntryList},
     "\"Medtag Til Salg\"",
     [](PrintChoice& c, const QString&) { c.entryForSale = true; }},
    {"lodret",
     nullptr,
     {poEntryList},
     "\"Udskriv lodret\"",
     [](PrintChoice& c, const QString&) { c.entryPortrait = true; }},
    {"forside",
     nullptr,
     {poCatalogue, poCombined1},
     "\"Medtag forside\" (skrifttyperne som sidst i vinduet)",
     [](PrintChoice& c, const QString&) { c.catalogueFrontPage = true; }},
    {"logo",
     nullptr,
     {poCatalogue, poCombined1},
     "\"Vis LOGO\" på forsiden",
     [](PrintChoice& c, const QString&) { c.frontPageLogo = true; }},
    {"dommere",
     nullptr,
     {poCatalogue, poCombined1},
     "\"Medtag dommere\"",
     [](PrintChoice& c, const QString&) { c.catalogueJudges = true; }},
    {"udstilleroversigt",
     nullptr,
     {poCatalogue},
     "\"Tilføj udstilleroversigt med tilmeldte dyr\"",
     [](PrintChoice& c, const QString&) {
         // Tested when the option is applied, so the refusal comes out as an argument error before
         // the show is opened.
         if (!catalogueOverviewAvailable())
             throw Error(QStringLiteral("Kataloget kan ikke få udstilleroversigten med i denne udgave af programmet."));
         c.catalogueOverview = true;
     }},
    {"per-side",
     "100|200|300",
     {poPointsList},
     "antal pr. side (100 hvis ikke angivet)",
     [](PrintChoice& c, const QString& v) { c.pointsPerPage = perPage(v); }},
    {"4-pr-side",
     nullptr,
     {poTrophySigns, poHonourPrizeSigns},
     "\"Udskriv 4 stk. pr. side\" (ellers 2)",
     [](PrintChoice& c, const QString&) { signs(c).fourPerPage = true; }},
    {"uden-ramme",
     nullptr,
     {poTrophySigns, poHonourPrizeSigns},
     "uden \"Vis ramme\"",
     [](PrintChoice& c, const QString&) { signs(c).frame = false; }},
    {"uden-lodret-tekst",
     nullptr,
     {poTrophySigns, poHonourPrizeSigns},
     "uden \"Udskriv lodret tekst\"",
     [](PrintChoice& c, const QString&) { signs(c).verticalText = false; }},
    {"labels",
     "3x7|3x8|3x6",
     {poExhibitorOverview, poCombined1},
     "labels i stedet for \"Liste\"",
     [](PrintChoice& c, const QString& v) { c.overviewLayout = labels(v); }},
    {"kun-med-dyr",
     nullptr,
     {poExhibitorOverview},
     "\"Alle der har tilmeldt dyr til aktuel skue\"",
     [](PrintChoice& c, const QString&) { c.overviewOnlyWithAnimals = true; }},
    {"a4",
     nullptr,
     {poJudgingCards},
     "\"Udskriv som A4 (2 per side)\" (ellers A5)",
     [](PrintChoice& c, const QString&) { c.cards = CardLayout::A4Two; }},
    {"stambog",
     nullptr,
     {poJudgingCards},
     "\"Udskriv til stambogen\"",
     [](PrintChoice& c, const QString&) { c.cardsHerdBook = true; }},
};

// These words serve both as option names after the dashes and as the writer name handed to
// writeDocument(). The messages and the help text spell the list out by hand, so a new writer has
// to be added there too.
const char* const kWriters[] = {"pdf", "txt", "html", "rtf"};

// The pointer leads into the static table, so the parser can keep it until the options are
// applied.
const Option* findOption(const QString& name)
{
    for (const Option& o : kOptions)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

bool belongsTo(const Option& option, int printout)
{
    if (option.printouts.size() == 0)
        return true;
    for (int n : option.printouts)
        if (n == printout)
            return true;
    return false;
}

QString printoutList(const Option& option)
{
    QStringList numbers;
    for (int n : option.printouts)
        numbers << QString::number(n);
    return numbers.isEmpty() ? QStringLiteral("alle udskrifter")
                             : QStringLiteral("udskrift ") + numbers.join(QStringLiteral(", "));
}

// The show's databases: the show from its folder (or its name in the data folder, as the database window
// lists it), the standard and the members from the program's settings.
std::unique_ptr<TdmMain> openShow(const QString& show)
{
    const uGlobal::ProgramSettings& s = uGlobal::Settings();
    Data::ConnectionChoice choice;
    choice.connectionMethod = s.ConnectionMethod;
    choice.server = s.Server;
    choice.protocol = s.Protocol;
    choice.databasePath1 = s.DatabasePath1;
    choice.dataFolder = uGlobal::Folders().DataFolder;
    const QFileInfo folder(show);
    // A relative path is looked up from the current directory first; only when no such folder
    // exists there is the text taken as a name in the data folder.
    const bool isFolder = folder.isDir();
    Data::DatabaseNames names = Data::BuildDatabaseNames(choice, isFolder ? folder.fileName() : show);
    // With a server the names built above are used as they are. Otherwise the show's name is
    // replaced by the database file found in the folder, so the folder has to exist on this
    // computer.
    if (!uGlobal::IsServerConnection()) {
        const QString path = isFolder ? folder.absoluteFilePath() : QDir(choice.dataFolder).filePath(show);
        if (!QFileInfo(path).isDir())
            throw Error(QStringLiteral("Skuemappen \"%1\" findes ikke.").arg(QDir::toNativeSeparators(show)));
        names.show = Data::ShowDatabaseFile(path);
        if (names.show.isEmpty())
            throw Error(QStringLiteral("Der er ingen skuedatabase (SKUE.GDB) i mappen \"%1\".")
                            .arg(QDir::toNativeSeparators(path)));
    }
    auto dm = std::make_unique<TdmMain>();
    dm->store.configure(names.standard, names.member, names.show,
                        Data::DataStore::connectionParams(s.DatabasePassword));
    // If opening fails, the data module is destroyed here as the exception leaves, and the
    // caller's pointer stays null.
    try {
        dm->OpenDatabase();
    } catch (const std::exception& e) {
        // The engine's own text says what went wrong (another program holds the file, it is no database); ours
        // says which show it was.
        throw Error(
            QStringLiteral("Skuet \"%1\" kunne ikke åbnes:\n%2").arg(QDir::toNativeSeparators(show), exceptionText(e)));
    }
    return dm;
}

// While a printout runs without a window, its messages go to the error output; questions are answered yes.
class BatchMessages
{
public:
    explicit BatchMessages(QTextStream& err) : m_err(err)
    {
        // The presenter holds a pointer to this object, which is why copying is forbidden and why
        // the destructor has to take the presenter away again.
        Dialogs::setPresenter([this](const QString& text, int kind, int) {
            QString line = text;
            line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // A question is noted with its answer and does not count against the printout. Every
            // other kind of message sets m_failed, which keeps the file from being written.
            if (kind == Dialogs::dkConfirmation) {
                m_err << line << QStringLiteral(" Ja\n");
                m_err.flush();
                return Dialogs::mrYes;
            }
            m_err << line << '\n';
            m_err.flush();
            m_failed = true;
            return Dialogs::mrOk;
        });
    }
    ~BatchMessages() { Dialogs::setPresenter({}); }
    BatchMessages(const BatchMessages&) = delete;
    BatchMessages& operator=(const BatchMessages&) = delete;

    bool failed() const { return m_failed; }
    // What was said so far does not spoil the printout (a front-page font that could not be read).
    void forgive() { m_failed = false; }

private:
    QTextStream& m_err;
    bool m_failed = false;
};

} // namespace

bool isPrintCommand(const QStringList& arguments)
{
    // The words count in any position, so the show's folder or an option may come first.
    for (const QString& a : arguments)
        if (a == QLatin1String("--print") || a == QLatin1String("--help") || a == QLatin1String("-h"))
            return true;
    return false;
}

PrintCommand parsePrintCommand(const QStringList& arguments)
{
    PrintCommand command;
    bool printGiven = false;
    QList<std::pair<const Option*, QString>> options;
    QStringList rest;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Takes the next argument and moves the loop past it, while `a` still names the option for
        // the message. A value starting with two dashes is refused, so "--pdf --txt" reports a
        // missing file name instead of writing to a file called "--txt".
        const auto value = [&](const QString& what) {
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--")))
                throw Error(QStringLiteral("%1 skal efterfølges af %2.").arg(a, what));
            return arguments[++i];
        };
        // Ends the parsing at once, so nothing after it needs to be valid or present. Arguments
        // before it have already been checked, and an unknown option there is reported instead of
        // the help.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            command.help = true;
            return command;
        }
        if (a == QLatin1String("--print")) {
            const QString number = value(QStringLiteral("udskriftens nummer (1-17)"));
            bool ok = false;
            const int n = number.toInt(&ok);
            // toInt() gives 0 for text that is no number, and ok tells the two apart. If --print
            // is given twice, the later number counts.
            if (!ok || n < 1 || n > printoutCount)
                throw Error(QStringLiteral("Der findes ingen udskrift nr. \"%1\"; se skue --help.").arg(number));
            command.choice.printout = n;
            printGiven = true;
            continue;
        }
        bool isWriter = false;
        for (const char* w : kWriters) {
            if (a == QLatin1String("--") + QLatin1String(w)) {
                // A second file is refused even for the same kind, since only one name can be
                // kept.
                if (!command.writer.isEmpty())
                    throw Error(QStringLiteral("Angiv kun én fil at skrive (--pdf, --txt, --html eller --rtf)."));
                command.writer = QLatin1String(w);
                command.file = value(QStringLiteral("et filnavn"));
                isWriter = true;
            }
        }
        // The flag is needed because a continue inside the inner loop would go on with the next
        // writer, not the next argument.
        if (isWriter)
            continue;
        // Only two dashes make an option; an argument such as "-x" falls through and is taken as
        // the show's folder.
        if (a.startsWith(QLatin1String("--"))) {
            const Option* option = findOption(a.mid(2));
            if (!option)
                throw Error(QStringLiteral("Ukendt tilvalg \"%1\"; se skue --help.").arg(a));
            options.append({option, option->value ? value(QString::fromLatin1(option->value)) : QString()});
            continue;
        }
        rest << a;
    }
    if (!printGiven)
        throw Error(QStringLiteral("Angiv udskriften med --print <nummer>; se skue --help."));
    if (command.writer.isEmpty())
        throw Error(QStringLiteral("Angiv filen der skal skrives med --pdf, --txt, --html eller --rtf."));
    if (rest.isEmpty())
        throw Error(QStringLiteral("Angiv skuets mappe til sidst."));
    if (rest.size() > 1)
        throw Error(
            QStringLiteral("Kun én skuemappe kan angives, ikke \"%1\".").arg(rest.join(QStringLiteral("\", \""))));
    command.show = rest.first();
    // Options are applied after the printout is known, whatever their order on the line.
    for (const auto& [option, value] : options) {
        // Checked before apply, so a setting is changed only for a printout that uses it. Options
        // run in the order given, so with "--per-side 100 --per-side 300" the last value, 300,
        // stays.
        if (!belongsTo(*option, command.choice.printout))
            throw Error(QStringLiteral("Tilvalget --%1 hører ikke til udskrift nr. %2 (%3).")
                            .arg(QLatin1String(option->name))
                            .arg(command.choice.printout)
                            .arg(printoutCaption(command.choice.printout)));
        option->apply(command.choice, value);
    }
    if (!printoutAvailable(command.choice.printout))
        throw Error(QStringLiteral("Udskriften \"%1\" kan ikke laves i denne udgave af programmet.")
                        .arg(printoutCaption(command.choice.printout)));
    return command;
}

QString printCommandHelp()
{
    QString text;
    QTextStream s(&text);
    s << "Brug: skue --print <nummer> [tilvalg] (--pdf|--txt|--html|--rtf) <fil> <skuemappe>\n\n"
      << "Laver en udskrift af skuet uden at åbne vinduet, med samme sider som \"Vælg udskrift\".\n"
      << "<skuemappe> er mappen med SKUE.GDB eller skuets navn i datamappen.\n\n"
      << "Udskrifter:\n";
    for (int n = 1; n <= printoutCount; ++n) {
        s << QStringLiteral("  %1  ").arg(n, 2) << printoutCaption(n);
        if (!printoutAvailable(n))
            s << " (kan ikke laves i denne udgave)";
        s << '\n';
    }
    s << "\nTilvalg:\n";
    for (const Option& o : kOptions) {
        QString name = QStringLiteral("--") + QLatin1String(o.name);
        if (o.value)
            name += QLatin1Char(' ') + QLatin1String(o.value);
        // The negative width pads on the right to 24 characters: "--a4" gets 20 spaces,
        // "--per-side 100|200|300" gets 2. The help texts hold Danish letters and are read as
        // UTF-8, while the option names are plain ASCII.
        s << QStringLiteral("  %1").arg(name, -24) << QString::fromUtf8(o.help) << " [" << printoutList(o) << "]\n";
    }
    s << "\nFil:\n"
      << "  --pdf <fil>   PDF\n"
      << "  --txt <fil>   ren tekst\n"
      << "  --html <fil>  webside (HTML)\n"
      << "  --rtf <fil>   Rich Text Format (RTF)\n\n"
      << "Afslutter med 0 når filen er skrevet, 1 når udskriften ikke kunne laves, 2 ved forkerte argumenter.\n"
      << "Viser udskriften en besked undervejs, skrives filen ikke; spørgsmål besvares med ja.\n\n"
      << "Med den indbyggede database kan kun ét program ad gangen have skuet åbent: er det åbent i Skue på\n"
      << "samme computer, afvises udskriften. Skal der udskrives, mens kontoret arbejder, skal skuet ligge på en\n"
      << "Firebird-server (forbindelsesmetoden \"Server\"), som både programmet og udskriften forbinder sig til.\n";
    return text;
}

int runPrintCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    PrintCommand command;
    try {
        command = parsePrintCommand(arguments);
    } catch (const Error& e) {
        err << e.message() << '\n';
        err.flush();
        return 2;
    }
    // Must come before the show is opened, because a help command carries no show, writer or file.
    if (command.help) {
        out << printCommandHelp();
        out.flush();
        return 0;
    }
    // Declared outside the try block so that the handler can still close a show that was opened
    // before the failure.
    std::unique_ptr<TdmMain> dm;
    try {
        dm = openShow(command.show);
        BatchMessages messages(err);
        {
            const std::unique_ptr<QSettings> fonts = frontPageFontSettings();
            prepareTexts(*dm, command.choice, *fonts);
        }
        // Has to stand between the two steps: earlier it would miss the messages from
        // prepareTexts(), later it would also wipe out those from renderChoice().
        messages.forgive();
        const std::optional<Document> document = renderChoice(*dm, command.choice);
        // Tested before writeDocument() is called, so an unfinished printout does not touch a file
        // already there under that name.
        if (!document || messages.failed())
            throw Error(QStringLiteral("Udskriften blev ikke færdig; %1 er ikke skrevet.")
                            .arg(QDir::toNativeSeparators(command.file)));
        writeDocument(*document, command.writer, command.file);
    } catch (const std::exception& e) {
        err << exceptionText(e) << '\n';
        err.flush();
        // Null when openShow() itself failed, and then there is nothing to close.
        if (dm)
            dm->discardAndClose();
        return 1;
    }
    // A printout only reads the show; nothing of it is written back.
    dm->discardAndClose();
    return 0;
}

} // namespace Gobelinox::Print
