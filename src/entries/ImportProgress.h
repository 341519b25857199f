#pragma once

#include <QString>

namespace Gobelinox::Entries {

// The imports write their rows every so many lines of the file, and at the end.
inline constexpr int kImportBatchLines = 500;

// What an import shows while it runs: three captions once, then three values and a percentage per line.
// The window layer shows the wait window; tests and benchmarks may pass none.
class ImportProgress
{
public:
    virtual ~ImportProgress() = default;
    virtual void begin(const QString& first, const QString& second, const QString& third) = 0;
    virtual void step(const QString& first, const QString& second, const QString& third, int percent) = 0;
    virtual void end() = 0;
};

} // namespace Gobelinox::Entries
