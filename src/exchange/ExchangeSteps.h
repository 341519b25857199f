#pragma once

#include <QString>

class TdmMain;

// How far a show has come through the exchange with the two web services, and what moves it on.
namespace Gobelinox::Exchange {

// Whether a stored step may become `to`: only from the step just before it, except that the first step is
// reached from anything below it (a show that never synchronised its standard).
bool stepMayAdvance(int stored, int to);

// Moves the show's stored step to `to` when the stored step allows it (stepMayAdvance). Every step change of
// the exchange goes through here, and only after the work of the step has succeeded. Whether the step now is
// `to` because of this call; a store that failed has shown its own message and leaves the step as it was.
bool advanceStep(TdmMain& dm, int to);

// The windows with a synchronisation button.
enum class SyncWindow
{
    Show,
    Participants,
    Prize,
    Standard,
};

// What a window's synchronisation button and its order label show, decided when the window is made.
struct SyncButtonLook
{
    bool visible = false;
    QString caption;
    QString order; // empty: the window has no order label
};

// `hasUser`: a herd-book user name is set; `hasId`: the show has its herd-book id; `herdBookHost`: the host of
// the herd-book address, as the prize window names it.
SyncButtonLook syncButtonLook(SyncWindow window, bool hasUser, bool hasId, const QString& herdBookHost);

// The host of the herd-book address setting, as the messages name the herd book.
QString herdBookHost();

// Why a web call failed, for the messages: LastWebError, or `fallback` when the call left it empty (an answer
// that arrived but held no id, no "ok" or nothing readable).
QString webFailureReason(const QString& fallback);

// The busy mark of a synchronisation button: 1 while its flow runs, 0 otherwise.
class BusyMark
{
public:
    int value() const { return m_value; }
    bool busy() const { return m_value != 0; }

private:
    friend class BusyGuard;
    int m_value = 0;
};

// Takes the mark for one run of a flow and gives it back on every way out, also when an error ends the flow.
// A press while the mark is taken gets a guard that holds nothing: the press does nothing.
class BusyGuard
{
public:
    explicit BusyGuard(BusyMark& mark) : m_mark(mark), m_held(!mark.busy())
    {
        if (m_held)
            m_mark.m_value = 1;
    }
    ~BusyGuard()
    {
        if (m_held)
            m_mark.m_value = 0;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    // False for a second press while the flow runs.
    bool held() const { return m_held; }

private:
    BusyMark& m_mark;
    bool m_held;
};

} // namespace Gobelinox::Exchange
