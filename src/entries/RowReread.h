#pragma once

class TdmMain;

namespace Gobelinox::Data {
class Dataset;
}

namespace Gobelinox::Entries {

// Re-reads the current row of cdsUdstiller, cdsDyr or cdsMedlem from its database before it is edited, so
// that an edit starts from what another computer may have stored meanwhile. A row that is gone leaves the
// dataset. Does nothing while the row is being edited or has changes not yet written.
void rereadCurrentRow(TdmMain& dm, Data::Dataset& dataset);

} // namespace Gobelinox::Entries
