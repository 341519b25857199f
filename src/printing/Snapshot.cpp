/*
 * Turns a Document into a flat byte stream and back. The stream has no field tags, so
 * writeSnapshot and readSnapshot must handle the same fields in the same order and widths: magic,
 * version, title, fonts, pens, pictures, then pages with their text and items. The tables stand
 * before the pages so that an item's reference can be checked the moment it is read. Any failed
 * check while reading throws Error, so a caller gets either a whole Document or none.
 */
#include "printing/Snapshot.h"

#include "common/Errors.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace Gobelinox::Print {

namespace {

// Bounds that no printout of ours comes near, so that a damaged count cannot make the loader allocate wildly.
constexpr quint32 maxTableSize = 65535; // references are 16 bits
constexpr int maxPictureSide = 20000;
// A second limit beside the side length: a picture of 20000 × 20000 passes the side check, but at
// four bytes a pixel it needs about 1.6 GB and is refused.
constexpr int pictureAllocationMb = 256;
constexpr float maxCoordinate = 1000; // cm
// The stored size of one item: kind, flags, reference, four coordinates, text start and text
// length, 28 bytes in all. It must follow any change to the item fields, since the item count is
// checked against it.
constexpr std::size_t itemBytes = 1 + 1 + 2 + 4 * 4 + 4 + 4;

// Gathers small writes in memory and hands them to the device in large pieces. There is no flush
// on destruction, so the owner must call flush() last or the tail is lost.
class Writer
{
public:
    explicit Writer(QIODevice& device) : m_device(device) {}
    void raw(const void* data, std::size_t size)
    {
        m_buffer.append(static_cast<const char*>(data), qsizetype(size));
        // Tested after the append, so the buffer can pass 1 MiB by the size of one block, such as
        // a large picture.
        if (m_buffer.size() > (1 << 20))
            flush();
    }
    // The argument's type sets the width in the file, which is why callers cast counts and enums
    // explicitly. Changing such a type changes the file layout.
    template <typename T> void number(T value)
    {
        const T le = qToLittleEndian(value);
        raw(&le, sizeof le);
    }
    // A float takes four bytes and a double eight, chosen by overload; the reading side has to
    // match with real32() or real64().
    void real(float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        number(bits);
    }
    void real(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        number(bits);
    }
    // The length counts UTF-16 units, not bytes: a text of 5 units takes 4 + 10 = 14 bytes.
    void text(QStringView s)
    {
        number(quint32(s.size()));
        for (const QChar c : s)
            number(quint16(c.unicode()));
    }
    void bytes(const QByteArray& b)
    {
        number(quint32(b.size()));
        raw(b.constData(), std::size_t(b.size()));
    }
    void flush()
    {
        m_device.write(m_buffer);
        m_buffer.clear();
    }

private:
    QIODevice& m_device;
    QByteArray m_buffer;
};

// Reads with a bound check before every step; any failure is a damaged file.
class Reader
{
public:
    // Only a view is kept, so the caller's bytes must outlive the reader.
    Reader(QByteArrayView data, QString fileName) : m_data(data), m_fileName(std::move(fileName)) {}

    [[noreturn]] void damaged(const QString& detail) const
    {
        throw Error(QStringLiteral("%1 er beskadiget og kan ikke åbnes (%2).").arg(name(), detail));
    }
    QString name() const
    {
        return m_fileName.isEmpty() ? QStringLiteral("Udskriftsfilen") : QStringLiteral("Filen \"%1\"").arg(m_fileName);
    }
    // take() never moves m_pos past the end, so this unsigned subtraction cannot wrap.
    std::size_t left() const { return std::size_t(m_data.size()) - m_pos; }
    const char* take(std::size_t size)
    {
        // Comparing with what is left, instead of adding size to m_pos, avoids an overflow for a
        // huge size.
        if (size > left())
            damaged(QStringLiteral("filen slutter for tidligt"));
        const char* at = m_data.data() + m_pos;
        m_pos += size;
        return at;
    }
    template <typename T> T number()
    {
        T value;
        // Copied out because a number may start at any byte, aligned or not.
        std::memcpy(&value, take(sizeof value), sizeof value);
        return qFromLittleEndian(value);
    }
    float real32()
    {
        const quint32 bits = number<quint32>();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double real64()
    {
        const quint64 bits = number<quint64>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A count of records of at least `recordSize` bytes each: never more than the rest of the file can hold.
    quint32 count(std::size_t recordSize, quint32 limit, const QString& what)
    {
        // With 100 bytes left, 3 items of 28 bytes (84) pass and 4 (112) are refused. The record
        // size is a minimum; longer parts such as texts are checked when they are read themselves.
        const quint32 n = number<quint32>();
        if (n > limit || std::size_t(n) * recordSize > left())
            damaged(QStringLiteral("urimeligt antal %1: %2").arg(what).arg(n));
        return n;
    }
    QString text()
    {
        const quint32 n = count(2, 0x7FFFFFFF / 2, QStringLiteral("tegn"));
        // The characters start out uninitialised, and the loop below fills every one.
        QString s(qsizetype(n), Qt::Uninitialized);
        for (quint32 i = 0; i < n; ++i)
            s[qsizetype(i)] = QChar(number<quint16>());
        return s;
    }
    QByteArray bytes()
    {
        const quint32 n = count(1, 0x7FFFFFFF, QStringLiteral("bytes"));
        return QByteArray(take(n), qsizetype(n));
    }
    float coordinate()
    {
        const float v = real32();
        // The finite test is needed on its own, since a NaN compares false with the limit and
        // would slip through.
        if (!std::isfinite(v) || std::abs(v) > maxCoordinate)
            damaged(QStringLiteral("ugyldig placering"));
        return v;
    }

private:
    QByteArrayView m_data;
    std::size_t m_pos = 0;
    QString m_fileName;
};

QImage readPicture(Reader& in, const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAllocationLimit(pictureAllocationMb);
    const QSize size = reader.size();
    // The size comes from the picture's header, so an oversized picture is refused before its
    // pixels are decoded.
    if (!size.isValid() || size.width() > maxPictureSide || size.height() > maxPictureSide)
        in.damaged(QStringLiteral("ugyldigt billede"));
    QImage image = reader.read();
    if (image.isNull())
        in.damaged(QStringLiteral("ugyldigt billede"));
    return image;
}

} // namespace

// The device must already be open for writing.
void writeSnapshot(const Document& document, QIODevice& device)
{
    Writer out(device);
    out.raw(snapshotMagic, sizeof snapshotMagic);
    out.number(snapshotVersion);
    out.text(document.title);
    out.number(quint32(document.fonts.size()));
    for (const FontEntry& f : document.fonts) {
        out.text(f.family);
        out.real(f.size);
        out.number(f.style);
        out.number(quint32(f.color));
    }
    out.number(quint32(document.pens.size()));
    for (const float pen : document.pens)
        out.real(pen);
    out.number(quint32(document.pictures.size()));
    // Each picture is stored as lossless PNG with its byte length in front, so the reader can cut
    // out exactly that block for decoding.
    for (const QImage& picture : document.pictures) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        out.bytes(png);
    }
    out.number(quint32(document.pages.size()));
    for (const Page& page : document.pages) {
        out.real(page.width);
        out.real(page.height);
        // The page text goes before the items because Text items point into it by start and
        // length.
        out.text(page.text);
        out.number(quint32(page.items.size()));
        for (const Item& item : page.items) {
            // Fields are written one by one rather than as a struct, which keeps padding and the
            // machine's byte order out of the file.
            out.number(quint8(item.kind));
            out.number(item.flags);
            out.number(item.ref);
            out.real(item.x1);
            out.real(item.y1);
            out.real(item.x2);
            out.real(item.y2);
            out.number(item.textStart);
            out.number(item.textLength);
        }
    }
    out.flush();
}

QByteArray snapshotBytes(const Document& document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeSnapshot(document, buffer);
    return bytes;
}

Document readSnapshot(QByteArrayView bytes, const QString& fileName)
{
    Reader in(bytes, fileName);
    // At least 12 bytes, magic plus version, must be there before memcmp may look. A shorter file
    // is thereby reported as foreign, not as damaged.
    if (bytes.size() < qsizetype(sizeof snapshotMagic + 4) ||
        std::memcmp(bytes.data(), snapshotMagic, sizeof snapshotMagic) != 0)
        throw Error(QStringLiteral("%1 er ikke en udskriftsfil fra dette program.").arg(in.name()));
    in.take(sizeof snapshotMagic);
    const quint32 version = in.number<quint32>();
    // Only an equal version is accepted, so a change of layout needs a new snapshotVersion.
    if (version != snapshotVersion)
        throw Error(QStringLiteral("%1 er gemt af en anden udgave af programmet (filversion %2) og kan ikke åbnes.")
                        .arg(in.name())
                        .arg(version));
    Document document;
    document.title = in.text();
    // The smallest font record is 17 bytes: family length, size, style and colour, with no
    // characters in the family.
    const quint32 fonts = in.count(4 + 8 + 1 + 4, maxTableSize, QStringLiteral("skrifttyper"));
    for (quint32 i = 0; i < fonts; ++i) {
        FontEntry f;
        f.family = in.text();
        f.size = in.real64();
        f.style = in.number<quint8>();
        f.color = in.number<quint32>();
        if (!std::isfinite(f.size) || f.size < 0.5 || f.size > 1000 || f.style > 15 || f.family.isEmpty())
            in.damaged(QStringLiteral("ugyldig skrifttype"));
        document.fonts.append(f);
    }
    const quint32 pens = in.count(4, maxTableSize, QStringLiteral("streger"));
    for (quint32 i = 0; i < pens; ++i) {
        const float pen = in.real32();
        if (!std::isfinite(pen) || pen < 0 || pen > 10)
            in.damaged(QStringLiteral("ugyldig stregtykkelse"));
        document.pens.append(pen);
    }
    const quint32 pictures = in.count(4, maxTableSize, QStringLiteral("billeder"));
    for (quint32 i = 0; i < pictures; ++i)
        document.pictures.append(readPicture(in, in.bytes()));
    const quint32 pages = in.count(4 + 4 + 4 + 4, 0x7FFFFFFF, QStringLiteral("sider"));
    // The count has been checked against at least 16 bytes a page, so 1600 remaining bytes can
    // reserve 100 pages at most.
    document.pages.reserve(pages);
    for (quint32 p = 0; p < pages; ++p) {
        Page page;
        page.width = in.real32();
        page.height = in.real32();
        if (!std::isfinite(page.width) || !std::isfinite(page.height) || page.width < 1 || page.height < 1 ||
            page.width > 300 || page.height > 300)
            in.damaged(QStringLiteral("ugyldig sidestørrelse på side %1").arg(p + 1));
        page.text = in.text();
        const quint32 items = in.count(itemBytes, 0x7FFFFFFF, QStringLiteral("elementer"));
        page.items.reserve(items);
        for (quint32 i = 0; i < items; ++i) {
            Item item;
            const quint8 kind = in.number<quint8>();
            // Checked before the cast so that ItemKind holds a known value. CellBox serves as the
            // highest kind; one added after it must raise this limit.
            if (kind > quint8(ItemKind::CellBox))
                in.damaged(QStringLiteral("ukendt element på side %1").arg(p + 1));
            item.kind = ItemKind(kind);
            item.flags = in.number<quint8>();
            item.ref = in.number<quint16>();
            item.x1 = in.coordinate();
            item.y1 = in.coordinate();
            item.x2 = in.coordinate();
            item.y2 = in.coordinate();
            item.textStart = in.number<quint32>();
            item.textLength = in.number<quint32>();
            // A CellBox may use four flag bits, the other kinds only the lowest one.
            bool sound = item.kind == ItemKind::CellBox ? item.flags <= 15 : item.flags <= 1;
            switch (item.kind) {
            case ItemKind::Text:
                // The start is tested first so that the subtraction cannot wrap. In a text of 10
                // units, start 8 with length 3 fails because only 2 are left; adding start and
                // length instead could overflow 32 bits.
                sound = sound && item.ref < document.fonts.size() && item.textStart <= quint32(page.text.size()) &&
                        item.textLength <= quint32(page.text.size()) - item.textStart;
                break;
            case ItemKind::Picture: sound = sound && item.flags == 0 && item.ref < document.pictures.size(); break;
            case ItemKind::Line:
            case ItemKind::Frame:
            case ItemKind::CheckBox:
            case ItemKind::CellBox: sound = sound && item.ref < document.pens.size(); break;
            }
            // The other kinds carry no text, so a start or length other than zero marks the item
            // as damaged.
            if (item.kind != ItemKind::Text)
                sound = sound && item.textStart == 0 && item.textLength == 0;
            if (!sound)
                in.damaged(QStringLiteral("ugyldigt element på side %1").arg(p + 1));
            page.items.push_back(item);
        }
        document.pages.push_back(std::move(page));
    }
    // Bytes left over also refuse the file, even though every page was read without complaint.
    if (in.left() != 0)
        in.damaged(QStringLiteral("uventede data efter sidste side"));
    return document;
}

Document loadSnapshotFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Filen \"%1\" kunne ikke åbnes:\r\n%2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before a failure, so the error state has to be asked for
    // separately.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Filen \"%1\" kunne ikke læses:\r\n%2").arg(fileName, file.errorString()));
    return readSnapshot(bytes, fileName);
}

} // namespace Gobelinox::Print
