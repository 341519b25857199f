#pragma once

#include <QString>

namespace Gobelinox::IOUtils {

// One value of the program's version information: 1 CompanyName, 2 FileDescription, 3 FileVersion,
// 4 InternalName, 5 LegalCopyright, 6 LegalTrademarks, 7 OriginalFilename, 8 ProductName, 9 ProductVersion,
// 10 Comments (the release date). Empty for any other index.
QString GetFileVersionString(int index);

} // namespace Gobelinox::IOUtils
