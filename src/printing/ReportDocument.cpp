#include "printing/ReportDocument.h"

namespace Gobelinox::Print {

int Document::fontIndex(const FontEntry& font)
{
    // Few fonts per printout: a linear look-up beats hashing the family name on every text.
    for (qsizetype i = fonts.size() - 1; i >= 0; --i) {
        if (fonts[i] == font)
            return int(i);
    }
    fonts.append(font);
    return int(fonts.size() - 1);
}

int Document::penIndex(float width)
{
    const qsizetype found = pens.indexOf(width);
    if (found >= 0)
        return int(found);
    pens.append(width);
    return int(pens.size() - 1);
}

int Document::pictureIndex(const QImage& picture)
{
    // Pictures loaded from a snapshot have no key of ours yet; they were stored once already.
    if (m_pictureKeys.size() < pictures.size())
        m_pictureKeys.resize(pictures.size(), -1);
    const qsizetype found = m_pictureKeys.indexOf(picture.cacheKey());
    if (found >= 0)
        return int(found);
    pictures.append(picture);
    m_pictureKeys.append(picture.cacheKey());
    return int(pictures.size() - 1);
}

} // namespace Gobelinox::Print
