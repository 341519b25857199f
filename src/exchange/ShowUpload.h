#pragma once

class TdmMain;

// The show window's exchange with the herd book: the show is created there once (its id is kept in the show
// record) and updated after that.
namespace Gobelinox::Exchange {

enum class ShowUploadOutcome
{
    Stopped, // a question answered no, or a field missing: nothing was sent
    Created, // the herd book made the show; its id is stored
    Updated, // the herd book took the show's new data
    Failed,  // sent, and the herd book did not take it: nothing changed here
};

// Stores what is being typed in the show and the club, commits, asks, checks the fields the herd book needs,
// and creates or updates the show with one request. Every message is shown here. A herd-book id that cannot be
// stored ends the flow with an error that names the id.
ShowUploadOutcome synchronizeShow(TdmMain& dm);

} // namespace Gobelinox::Exchange
