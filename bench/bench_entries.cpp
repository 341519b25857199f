// Exhibitors and animals: importing a 30,000-line participant file into an empty show, and opening and
// scrolling the participants window over the 30,000 animals that import gives.

#include "ShowFixture.h"

#include "common/Dialogs.h"
#include "entries/ParticipantImport.h"
#include "entries/frmDeltagere.h"
#include "widgets/DatasetTableView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <benchmark/benchmark.h>

using namespace Gobelinox;

namespace {

// A realistic file: 1,500 exhibitors with 20 animals each, spread over breeds whose variant kinds exist.
QStringList participantFile(int animals)
{
    // The first name of a pair has Danish letters and goes through fromUtf8; the second is plain
    // ASCII, so fromLatin1 is enough. One breed appears twice with different variants.
    const char* const breeds[][2] = {{"Belgisk Kæmpe", "Farvet"}, {"Hermelin", "Tegnet"},  {"Rex", "Farvet"},
                                     {"Hvid Land", "Hvid"},       {"Hollænder", "Tegnet"}, {"Belgisk Kæmpe", "Hvid"}};
    const char* const classes = "ABCEFGHL";
    const char* const lastNames[] = {"Andersen",    "Bøgh",    "Christensen", "Damgaard", "Eriksen",
                                     "Frederiksen", "Holm",    "Jensen",      "Kjær",     "Larsen",
                                     "Møller",      "Nielsen", "Østergaard",  "Ærøe",     "Åberg"};
    // The header counts as a line, so the list holds animals + 1 lines; importInto relies on that
    // when it checks the count.
    QStringList lines{Entries::kParticipantHeader};
    lines.reserve(animals + 1);
    const int perExhibitor = 20;
    for (int i = 0; i < animals; ++i) {
        const int e = i / perExhibitor;
        // Adding e shifts the breed cycle from one exhibitor to the next. Animal 45 belongs to
        // exhibitor 2, and (45 + 2) % 6 = 5 picks the last pair.
        const auto& breed = breeds[(i + e) % 6];
        // Animal 45 becomes 1002;Fornavn 2;Christensen 2;"Vej 2; st.";1002;By 2;;;;6;Belgisk
        // Kæmpe;Hvid;G;1,0;;;;; where the quoted field holds a semicolon that must not split it.
        lines << QStringLiteral("%1;Fornavn %2;%3 %2;\"Vej %2; st.\";%4;By %5;;;%6;%7;%8;%9;%10;1,0;;;;;")
                     .arg(1000 + e)
                     .arg(e)
                     .arg(QString::fromUtf8(lastNames[e % 15]))
                     .arg(1000 + e % 9000)
                     .arg(e % 97)
                     .arg(e % 10 == 0 ? QStringLiteral("Ja") : QString())
                     .arg(i % perExhibitor + 1)
                     .arg(QString::fromUtf8(breed[0]), QString::fromLatin1(breed[1]))
                     .arg(QLatin1Char(classes[i % 8]));
    }
    return lines;
}

void press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    // sendEvent delivers before it returns, so the event can live on the stack.
    QApplication::sendEvent(w, &down);
}

void importInto(TdmMain& dm, const QStringList& lines)
{
    DialogSeam::takeShown();
    // Queued before the import, which runs to its end inside the call and leaves no later chance
    // to answer.
    DialogSeam::pushAnswer(Dialogs::mrYes);
    Entries::ParticipantImportResult result;
    Entries::importParticipantLines(dm, lines, nullptr, &result);
    // One animal is expected for each line after the header: 30,001 lines must create 30,000. A
    // partial import ends the run rather than giving a misleadingly short time.
    if (result.created != lines.size() - 1)
        qFatal("import created %d animals of %d", result.created, int(lines.size() - 1));
}

void BM_ImportParticipants(benchmark::State& state)
{
    const QStringList lines = participantFile(int(state.range(0)));
    for (auto _ : state) {
        // Making and opening the empty show stays off the clock. Each iteration needs a new one,
        // as the import has to start without animals.
        state.PauseTiming();
        ShowFixture show;
        TdmMain& dm = show.open();
        state.ResumeTiming();
        importInto(dm, lines);
    }
    state.counters["animals"] = double(state.range(0));
}
BENCHMARK(BM_ImportParticipants)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One show of 30,000 animals for the window benchmarks, made once.
ShowFixture& bigShow()
{
    // Held through a pointer that is never deleted, so no destructor runs at exit after main's
    // QApplication is gone.
    static ShowFixture* show = [] {
        auto* s = new ShowFixture;
        importInto(s->open(), participantFile(30000));
        s->open(); // read back from the database, as the program would find it
        return s;
    }();
    return *show;
}

void BM_OpenParticipantsWindow(benchmark::State& state)
{
    // Called for its effect: the form takes no show as argument. The first call builds the show,
    // which must happen before the loop starts the clock.
    bigShow();
    for (auto _ : state) {
        // Made inside the loop, so each iteration pays for construction, first display and
        // destruction.
        TDeltagerForm form;
        form.show();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OpenParticipantsWindow)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollExhibitors(benchmark::State& state)
{
    bigShow();
    TDeltagerForm form;
    form.show();
    QCoreApplication::processEvents();
    form.grdUdstiller->setFocus();
    for (auto _ : state) {
        // Each step shows another exhibitor's animals in the lower grid.
        for (int i = 0; i < 100; ++i) {
            press(form.grdUdstiller, Qt::Key_Down);
            // Handled after each key, since Qt merges pending repaints and 100 presses in a row
            // could end in a single paint.
            QCoreApplication::processEvents();
        }
        // Back to the top, so that each iteration walks the same 100 rows instead of going on from
        // row 100.
        press(form.grdUdstiller, Qt::Key_Home, Qt::ControlModifier);
    }
    // Three iterations give 300 rows, divided by the elapsed time; the jump back is timed but not
    // counted as a row.
    state.counters["rows_per_s"] = benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollExhibitors)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollCatalogueGrid(benchmark::State& state)
{
    bigShow();
    TDeltagerForm form;
    form.show();
    form.pcMain->setCurrentWidget(form.tsKatalog); // binds the grid of all 30,000 animals
    // Lets the tab change and first paint finish before the clock starts, leaving only the paging
    // to be timed.
    QCoreApplication::processEvents();
    form.grdKatalog->setFocus();
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            press(form.grdKatalog, Qt::Key_PageDown);
            QCoreApplication::processEvents();
        }
        press(form.grdKatalog, Qt::Key_Home, Qt::ControlModifier);
    }
}
BENCHMARK(BM_ScrollCatalogueGrid)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Enabled before any benchmark runs, because importInto answers its dialog through the seam.
    DialogSeam::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
