/*
 * Prepares one SQL statement, sends it with its parameters and decodes the rows that come back.
 * Construction prepares the statement and reads the descriptions of parameters and columns.
 * Parameters are then bound, singly or as a list, and executing packs them into a message and
 * either opens a cursor or runs the statement at once. Each fetch fills the one output buffer and
 * decodes it into the current row, which the value accessors return by reference. Executing again
 * closes the old cursor but keeps the bound parameters.
 */
#include "data/fb/FbStatement.h"

#include "data/fb/FbApi.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbTransaction.h"
#include "data/fb/Latin1.h"

#include <ibase.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace Gobelinox::Fb {

namespace {

constexpr int JulianDayOfFirebirdEpoch = 2400001; // ISC_DATE counts days from 17 November 1858
// The largest piece of a blob that is written or read in one call.
constexpr unsigned BlobSegment = 32767;

// 18 November 1858 is Julian day 2400002 and becomes 1; days before the epoch become negative.
ISC_DATE encodeDate(const QDate& date) { return ISC_DATE(date.toJulianDay() - JulianDayOfFirebirdEpoch); }

QDate decodeDate(ISC_DATE date) { return QDate::fromJulianDay(qint64(date) + JulianDayOfFirebirdEpoch); }

// ISC_TIME counts 1/10000 seconds; Qt keeps milliseconds.
ISC_TIME encodeTime(const QTime& time) { return ISC_TIME(time.msecsSinceStartOfDay()) * 10; }

// Digits below a millisecond are dropped: 12345 units become 1234 ms, which would encode as 12340.
QTime decodeTime(ISC_TIME time) { return QTime::fromMSecsSinceStartOfDay(int(time / 10)); }

// Copied bytewise, because an offset in a byte array need not be aligned for the type. Nothing is
// checked here: the offset must come from the metadata the buffer was sized with.
template <class T> void put(QByteArray& buffer, unsigned offset, T value)
{
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}

template <class T> T get(const QByteArray& buffer, unsigned offset)
{
    T value;
    std::memcpy(&value, buffer.constData() + offset, sizeof value);
    return value;
}

// The server converts each value to its column's type. A number the column cannot hold is refused here, in
// Danish and by the field's name, before anything is sent: the last guard against a value that was wrapped or
// cut on its way.
template <class Where> void checkFits(const Value& v, unsigned columnType, int columnScale, const Where& where)
{
    // The limits are in the column's stored units: a 32-bit column with scale -2 ends at
    // 2147483647, which means 21474836.47.
    qint64 low = 0;
    qint64 high = 0;
    switch (columnType) {
    case SQL_SHORT:
        low = std::numeric_limits<qint16>::min();
        high = std::numeric_limits<qint16>::max();
        break;
    case SQL_LONG:
        low = std::numeric_limits<qint32>::min();
        high = std::numeric_limits<qint32>::max();
        break;
    case SQL_INT64:
        low = std::numeric_limits<qint64>::min();
        high = std::numeric_limits<qint64>::max();
        break;
    case SQL_FLOAT:
        // Only floating values are tested against a float column; NaN and infinity are refused
        // along with numbers that are too large.
        if (v.type() == Value::Type::Double || v.type() == Value::Type::Float) {
            const double x = v.toDouble();
            constexpr double largest = std::numeric_limits<float>::max();
            if (!std::isfinite(x) || x > largest || x < -largest)
                throw Gobelinox::Error(
                    QStringLiteral("Værdien %1 er uden for det område, %2 kan gemme.").arg(v.toString(), where()));
        }
        return;
    default: return;
    }

    // 128 bits leave room for one multiplication by ten beyond the 64-bit limits before the range
    // test stops the scaling.
    __int128 x = 0; // the value in the column's units
    switch (v.type()) {
    case Value::Type::Int16:
    case Value::Type::Int32:
    case Value::Type::Int64:
    case Value::Type::Scaled:
    case Value::Type::Currency: {
        const Scaled s = v.toScaled();
        x = s.value;
        // Scales up to the column's finer unit: 5 with scale 0 becomes 500 for a column with scale
        // -2. It stops as soon as the value is out of range, since the verdict is then settled.
        for (int shift = s.scale - columnScale; shift > 0 && x >= low && x <= high; --shift)
            x *= 10;
        // The value has more decimals than the column, so it is judged as rounded, with halves
        // away from zero. 12345 with scale -3 for a column with scale -2 gives 1234, remainder 5,
        // and so 1235. In a 16-bit column 32767.4 passes, while 32767.5 rounds to 32768 and is
        // refused. The rounding serves the check only; the value is sent as it was bound.
        if (s.scale < columnScale) {
            __int128 divisor = 1;
            for (int shift = columnScale - s.scale; shift > 0 && divisor <= high; --shift)
                divisor *= 10;
            const __int128 remainder = x % divisor;
            x /= divisor;
            if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
                x += remainder < 0 ? -1 : 1;
        }
        break;
    }
    case Value::Type::Float:
    case Value::Type::Double: {
        const long double scaled = std::round(static_cast<long double>(v.toDouble()) * std::pow(10.0L, -columnScale));
        // Converting such a number to an integer would be undefined, so it is replaced by one just
        // past the limit and the common tests below report it. NaN ends up as too large.
        if (!std::isfinite(scaled) || scaled > static_cast<long double>(high) || scaled < static_cast<long double>(low))
            x = scaled < 0 ? __int128(low) - 1 : __int128(high) + 1;
        else
            x = __int128(scaled);
        break;
    }
    default: return; // a text: the server reads it and refuses what it cannot
    }
    // The limit is shown with the column's scale: a 16-bit column with scale -2 reports 327.67,
    // not 32767.
    if (x > high)
        throw Gobelinox::Error(QStringLiteral("Værdien %1 er for stor til %2; den største værdi er %3.")
                                   .arg(v.toString(), where(), Value(Scaled{high, columnScale}).toString()));
    if (x < low)
        throw Gobelinox::Error(QStringLiteral("Værdien %1 er for lille til %2; den mindste værdi er %3.")
                                   .arg(v.toString(), where(), Value(Scaled{low, columnScale}).toString()));
}

} // namespace

// Preparing needs an open connection and the transaction's handle. The descriptions are fetched
// once here and used for every later execution.
Statement::Statement(Transaction& transaction, const QString& sql) : m_transaction(transaction), m_sql(sql)
{
    const QByteArray text = Latin1::encode(sql);
    Firebird::IAttachment* attachment = transaction.database().attachment();
    Firebird::ITransaction* tra = transaction.handle();
    Api::Status status;
    m_statement = attachment->prepare(&status, tra, unsigned(text.size()), text.constData(), Api::SqlDialect,
                                      Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    status.check("prepare");
    // The destructor does not run for a constructor that throws, so whatever has been fetched by
    // then is released in the handler.
    try {
        m_type = m_statement->getFlags(&status);
        status.check("getFlags");
        m_inputMeta = m_statement->getInputMetadata(&status);
        status.check("getInputMetadata");
        m_outputMeta = m_statement->getOutputMetadata(&status);
        status.check("getOutputMetadata");
        const unsigned inputs = m_inputMeta->getCount(&status);
        status.check("getCount");
        m_params.resize(inputs);
        // The names start empty; they only serve messages, which fall back to the parameter's
        // number.
        for (unsigned i = 0; i < inputs; ++i)
            m_paramNames << QString();
        const unsigned outputs = m_outputMeta->getCount(&status);
        status.check("getCount");
        for (unsigned i = 0; i < outputs; ++i) {
            const char* alias = m_outputMeta->getAlias(&status, i);
            status.check("getAlias");
            // Aliases are trimmed, so a lookup by name must not count on surrounding blanks.
            m_columnNames << QString::fromLatin1(alias ? alias : "").trimmed();
        }
        m_row.resize(outputs);
        // Room for exactly one row; each fetch overwrites it.
        m_outputBuffer.resize(int(m_outputMeta->getMessageLength(&status)));
        status.check("getMessageLength");
    } catch (...) {
        if (m_inputMeta)
            m_inputMeta->release();
        if (m_outputMeta)
            m_outputMeta->release();
        m_statement->release();
        throw;
    }
}

Statement::~Statement()
{
    // The cursor goes first, as it was opened on this statement.
    close();
    m_inputMeta->release();
    m_outputMeta->release();
    Api::Status status;
    // Freeing also gives up the interface when it succeeds, so the release is only needed after a
    // failure.
    m_statement->free(&status);
    if (status.failed())
        m_statement->release();
}

int Statement::paramCount() const { return int(m_params.size()); }

void Statement::bind(int index, const Value& value)
{
    // Indexes count from 0, while the message counts from 1.
    if (index < 0 || index >= paramCount())
        throw Gobelinox::Error(QStringLiteral("Parameter %1 findes ikke i SQL-sætningen.").arg(index + 1));
    m_params[size_t(index)] = value;
}

void Statement::setParamName(int index, const QString& name)
{
    // An unknown index is ignored here, unlike in bind, because a name never changes what is sent.
    if (index >= 0 && index < paramCount())
        m_paramNames[index] = name;
}

// Decides which way execute goes. A statement that returns a row without needing a cursor counts
// as no select.
bool Statement::isSelect() const { return m_type & Firebird::IStatement::FLAG_HAS_CURSOR; }

// Works in two passes: the first settles the type and length of each parameter, the second writes
// the values. They cannot be merged, since the offsets are known only when all the lengths are.
// The caller takes over the returned metadata and must release it; without parameters it is null
// and the buffer is empty.
void Statement::fillInput(QByteArray& buffer, Firebird::IMessageMetadata*& metadata)
{
    metadata = nullptr;
    buffer.clear();
    if (m_params.empty())
        return;

    Api::Status status;
    Api::Ref<Firebird::IMetadataBuilder> builder(m_inputMeta->getBuilder(&status));
    status.check("getBuilder");

    // Each value travels in its own type and the server converts it to the parameter's: a Currency as a scaled
    // BIGINT stays exact in a NUMERIC column, a text longer than the column gets the server's truncation error.
    // Blob parameters keep their description; the value is written into a new blob.
    const size_t count = m_params.size();
    // Texts are encoded once, since their encoded size is needed for the description and their
    // bytes for the message.
    std::vector<QByteArray> bytes(count);
    std::vector<bool> isBlob(count, false);
    for (size_t i = 0; i < count; ++i) {
        const Value& v = m_params[i];
        const unsigned index = unsigned(i);
        // The lowest bit of a Firebird type code only tells that NULL is allowed: 496 and 497 are
        // both SQL_LONG.
        const unsigned columnType = m_inputMeta->getType(&status, index) & ~1u;
        status.check("getType");
        isBlob[i] = columnType == SQL_BLOB;
        if (v.type() == Value::Type::Text)
            bytes[i] = Latin1::encode(v.toString(), m_paramNames[qsizetype(i)]);
        else if (v.type() == Value::Type::Bytes)
            bytes[i] = v.toByteArray();
        else if (isBlob[i] && !v.isNull())
            bytes[i] = v.toString().toLatin1(); // numbers and dates as text, which is always Latin-1

        // NULLs and blobs keep the server's own description of the parameter; only other values
        // replace it with their own type.
        if (v.isNull() || isBlob[i])
            continue;
        const int columnScale = m_inputMeta->getScale(&status, index);
        status.check("getScale");
        // The field's description is built by a callback, so the text is only put together when a
        // value is refused.
        checkFits(v, columnType, columnScale, [&] {
            const QString& name = m_paramNames[qsizetype(i)];
            return name.isEmpty() ? QStringLiteral("parameter %1").arg(i + 1)
                                  : QStringLiteral("feltet \"%1\"").arg(name);
        });

        unsigned type = 0;
        unsigned length = 0;
        int scale = 0;
        unsigned charSet = 0;
        switch (v.type()) {
        case Value::Type::Text:
        case Value::Type::Bytes:
            type = SQL_VARYING;
            // An empty text is declared with length 1, while the length written in front of its
            // data is still 0.
            length = unsigned(qMax<qsizetype>(1, bytes[i].size()));
            charSet = Api::Latin1CharSet;
            break;
        case Value::Type::Int16:
            type = SQL_SHORT;
            length = 2;
            break;
        case Value::Type::Int32:
            type = SQL_LONG;
            length = 4;
            break;
        case Value::Type::Int64:
            type = SQL_INT64;
            length = 8;
            break;
        case Value::Type::Scaled:
        case Value::Type::Currency:
            type = SQL_INT64;
            length = 8;
            // The scale travels in the description and the bare integer in the buffer: 12345 with
            // scale -2 arrives as 123.45.
            scale = v.toScaled().scale;
            break;
        case Value::Type::Float:
            type = SQL_FLOAT;
            length = 4;
            break;
        case Value::Type::Double:
            type = SQL_DOUBLE;
            length = 8;
            break;
        case Value::Type::Date:
            type = SQL_TYPE_DATE;
            length = 4;
            break;
        case Value::Type::Time:
            type = SQL_TYPE_TIME;
            length = 4;
            break;
        case Value::Type::DateTime:
            type = SQL_TIMESTAMP;
            length = 8;
            break;
        case Value::Type::Null: break;
        }
        builder->setType(&status, index, type);
        status.check("setType");
        builder->setSubType(&status, index, 0);
        status.check("setSubType");
        builder->setLength(&status, index, length);
        status.check("setLength");
        builder->setScale(&status, index, scale);
        status.check("setScale");
        builder->setCharSet(&status, index, charSet);
        status.check("setCharSet");
    }

    // Fixes the layout: offsets and message length come from this metadata, not from the
    // statement's original description.
    Api::Ref<Firebird::IMessageMetadata> meta(builder->getMetadata(&status));
    status.check("getMetadata");
    buffer = QByteArray(int(meta->getMessageLength(&status)), '\0');
    status.check("getMessageLength");

    for (size_t i = 0; i < count; ++i) {
        const Value& v = m_params[i];
        const unsigned index = unsigned(i);
        const unsigned offset = meta->getOffset(&status, index);
        const unsigned nullOffset = meta->getNullOffset(&status, index);
        status.check("getOffset");
        // Every parameter has an indicator, -1 for NULL and 0 for a value. The data area of a NULL
        // stays zeroed.
        put<ISC_SHORT>(buffer, nullOffset, v.isNull() ? -1 : 0);
        if (v.isNull())
            continue;
        // The message holds only the blob's id. The content must therefore be written to a new
        // blob in the same transaction before the statement runs.
        if (isBlob[i]) {
            ISC_QUAD id{};
            Firebird::IAttachment* attachment = m_transaction.database().attachment();
            Api::Ref<Firebird::IBlob> blob(attachment->createBlob(&status, m_transaction.handle(), &id, 0, nullptr));
            status.check("createBlob");
            // 70000 bytes go out as 32767, 32767 and 4466. Empty content writes no segment and
            // gives an empty blob, not NULL.
            for (qsizetype pos = 0; pos < bytes[i].size(); pos += BlobSegment) {
                const unsigned chunk = unsigned(qMin<qsizetype>(BlobSegment, bytes[i].size() - pos));
                blob->putSegment(&status, chunk, bytes[i].constData() + pos);
                status.check("putSegment");
            }
            blob->close(&status); // releases the blob on success
            status.check("closeBlob");
            // Closing has already given up the blob, so the guard must forget it or it would be
            // released twice. After a failure above, the guard still releases it.
            blob.take();
            put<ISC_QUAD>(buffer, offset, id);
            continue;
        }
        switch (v.type()) {
        case Value::Type::Text:
        case Value::Type::Bytes:
            // A varying text is a two-byte length followed directly by its characters.
            put<ISC_USHORT>(buffer, offset, ISC_USHORT(bytes[i].size()));
            std::memcpy(buffer.data() + offset + 2, bytes[i].constData(), size_t(bytes[i].size()));
            break;
        case Value::Type::Int16: put<ISC_SHORT>(buffer, offset, ISC_SHORT(v.toInt64())); break;
        case Value::Type::Int32: put<ISC_LONG>(buffer, offset, ISC_LONG(v.toInt64())); break;
        case Value::Type::Int64: put<ISC_INT64>(buffer, offset, ISC_INT64(v.toInt64())); break;
        case Value::Type::Scaled:
        case Value::Type::Currency: put<ISC_INT64>(buffer, offset, ISC_INT64(v.toScaled().value)); break;
        case Value::Type::Float: put<float>(buffer, offset, float(v.toDouble())); break;
        case Value::Type::Double: put<double>(buffer, offset, v.toDouble()); break;
        case Value::Type::Date: put<ISC_DATE>(buffer, offset, encodeDate(v.toDate())); break;
        case Value::Type::Time: put<ISC_TIME>(buffer, offset, encodeTime(v.toTime())); break;
        case Value::Type::DateTime: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
            put<ISC_TIMESTAMP>(buffer, offset, ts);
            break;
        }
        case Value::Type::Null: break;
        }
    }
    // Passes ownership to the caller; on an earlier exception the guard has released it.
    metadata = meta.take();
}

void Statement::execute(std::initializer_list<Value> params) { execute(std::vector<Value>(params)); }

void Statement::execute(const std::vector<Value>& params)
{
    // Tested before anything is copied, so a wrong count leaves the earlier bindings as they were.
    if (int(params.size()) != paramCount())
        throw Gobelinox::Error(QStringLiteral("SQL-sætningen har %1 parametre, men der er givet %2.")
                                   .arg(paramCount())
                                   .arg(params.size()));
    for (size_t i = 0; i < params.size(); ++i)
        m_params[i] = params[i];
    execute();
}

void Statement::execute()
{
    // An open cursor from the previous run is closed first, and a row still waiting to be fetched
    // is dropped.
    close();
    QByteArray input;
    Firebird::IMessageMetadata* inputMeta = nullptr;
    fillInput(input, inputMeta);
    // Releases the metadata on every way out, also when the server refuses the statement.
    Api::Ref<Firebird::IMessageMetadata> inputGuard(inputMeta);
    void* inputData = input.isEmpty() ? nullptr : input.data();

    Firebird::ITransaction* tra = m_transaction.handle();
    Api::Status status;
    m_rowsAffected = 0;
    if (isSelect()) {
        // No row is read yet: the first fetch does that, and the affected count stays 0 for a
        // cursor.
        m_cursor = m_statement->openCursor(&status, tra, inputMeta, inputData, m_outputMeta, 0);
        status.check("openCursor");
        return;
    }
    // A statement such as INSERT ... RETURNING has output but no cursor; its single row arrives
    // during the execution itself.
    const bool hasOutput = !m_row.empty();
    m_statement->execute(&status, tra, inputMeta, inputData, hasOutput ? m_outputMeta : nullptr,
                         hasOutput ? m_outputBuffer.data() : nullptr);
    status.check("execute");
    m_rowsAffected = qint64(m_statement->getAffectedRecords(&status));
    // The statement has already succeeded, so failing to get the count gives 0 instead of an
    // error.
    if (status.failed())
        m_rowsAffected = 0;
    if (hasOutput) {
        readRow();
        // The row is already decoded; the flag lets the first fetch report it and the next one
        // return false, so callers can loop as over a cursor.
        m_singleRowPending = true;
    }
}

bool Statement::fetch()
{
    if (m_singleRowPending) {
        m_singleRowPending = false;
        return true;
    }
    if (!m_cursor)
        return false;
    Api::Status status;
    const int result = m_cursor->fetchNext(&status, m_outputBuffer.data());
    status.check("fetch");
    // At the end the cursor is closed at once, so further calls just return false. The last row
    // stays readable, as closing does not clear it.
    if (result != Firebird::IStatus::RESULT_OK) {
        close();
        return false;
    }
    readRow();
    return true;
}

void Statement::close()
{
    // May be called repeatedly and without a cursor. It does not throw on a failed close, which
    // the destructor relies on.
    m_singleRowPending = false;
    if (!m_cursor)
        return;
    Api::Status status;
    m_cursor->close(&status);
    if (status.failed())
        m_cursor->release();
    m_cursor = nullptr;
}

qint64 Statement::rowsAffected() const { return m_rowsAffected; }

// Decodes the output buffer into the current row, replacing the values that earlier references
// point to.
void Statement::readRow()
{
    Api::Status status;
    for (size_t i = 0; i < m_row.size(); ++i) {
        const unsigned index = unsigned(i);
        const unsigned type = m_outputMeta->getType(&status, index) & ~1u;
        const unsigned offset = m_outputMeta->getOffset(&status, index);
        const unsigned nullOffset = m_outputMeta->getNullOffset(&status, index);
        const int scale = m_outputMeta->getScale(&status, index);
        const unsigned length = m_outputMeta->getLength(&status, index);
        const unsigned charSet = m_outputMeta->getCharSet(&status, index);
        const int subType = m_outputMeta->getSubType(&status, index);
        status.check("describe");
        // Any indicator other than zero means NULL, and the data bytes are then not looked at.
        if (get<ISC_SHORT>(m_outputBuffer, nullOffset)) {
            m_row[i] = Value();
            continue;
        }
        const char* data = m_outputBuffer.constData() + offset;
        // Character set 1 is OCTETS: such columns hold bytes, not text, and are passed on
        // undecoded.
        constexpr unsigned Octets = 1;
        switch (type) {
        case SQL_TEXT:
            // A CHAR column always fills its declared length, while a VARCHAR below begins with
            // its actual length in two bytes.
            m_row[i] = charSet == Octets ? Value(QByteArray(data, int(length))) : Value(Latin1::decode(data, length));
            break;
        case SQL_VARYING: {
            const auto n = get<ISC_USHORT>(m_outputBuffer, offset);
            m_row[i] = charSet == Octets ? Value(QByteArray(data + 2, n)) : Value(Latin1::decode(data + 2, n));
            break;
        }
        case SQL_SHORT: {
            const auto v = get<ISC_SHORT>(m_outputBuffer, offset);
            // A scaled integer keeps its exact digits, so 12345 with scale -2 stays 123.45 without
            // passing through a double. Scale 0 gives a plain integer.
            m_row[i] = scale ? Value(Scaled{v, scale}) : Value(qint16(v));
            break;
        }
        case SQL_LONG: {
            const auto v = get<ISC_LONG>(m_outputBuffer, offset);
            m_row[i] = scale ? Value(Scaled{v, scale}) : Value(qint32(v));
            break;
        }
        case SQL_INT64: {
            const auto v = get<ISC_INT64>(m_outputBuffer, offset);
            m_row[i] = scale ? Value(Scaled{v, scale}) : Value(qint64(v));
            break;
        }
        case SQL_FLOAT: m_row[i] = Value(get<float>(m_outputBuffer, offset)); break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: m_row[i] = Value(get<double>(m_outputBuffer, offset)); break;
        case SQL_TYPE_DATE: m_row[i] = Value(decodeDate(get<ISC_DATE>(m_outputBuffer, offset))); break;
        case SQL_TYPE_TIME: m_row[i] = Value(decodeTime(get<ISC_TIME>(m_outputBuffer, offset))); break;
        case SQL_TIMESTAMP: {
            const auto ts = get<ISC_TIMESTAMP>(m_outputBuffer, offset);
            m_row[i] = Value(QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)));
            break;
        }
        // Booleans are handed on as the small integers 1 and 0.
        case SQL_BOOLEAN: m_row[i] = Value(qint16(data[0] ? 1 : 0)); break;
        case SQL_BLOB: {
            auto id = get<ISC_QUAD>(m_outputBuffer, offset);
            Firebird::IAttachment* attachment = m_transaction.database().attachment();
            // The row holds only an id, so the content is fetched here with further calls, in the
            // same transaction.
            Api::Ref<Firebird::IBlob> blob(attachment->openBlob(&status, m_transaction.handle(), &id, 0, nullptr));
            status.check("openBlob");
            QByteArray content;
            char chunk[BlobSegment];
            for (;;) {
                unsigned got = 0;
                const int result = blob->getSegment(&status, sizeof chunk, chunk, &got);
                status.check("getSegment");
                // Only the lack of data ends the loop. A segment longer than the buffer comes in
                // parts, each appended with the length actually received.
                if (result == Firebird::IStatus::RESULT_NO_DATA)
                    break;
                content.append(chunk, got);
            }
            blob->close(&status);
            status.check("closeBlob");
            blob.take();
            // Blob subtype 1 is text and is decoded; other subtypes stay bytes.
            m_row[i] = subType == 1 ? Value(Latin1::decode(content.constData(), content.size())) : Value(content);
            break;
        }
        case SQL_NULL: m_row[i] = Value(); break;
        default:
            // Stops with the column's name and type number rather than passing on a value that was
            // misread.
            throw Gobelinox::Error(QStringLiteral("Kolonnen \"%1\" har en datatype, som programmet ikke kan læse (%2).")
                                       .arg(m_columnNames.value(qsizetype(i)))
                                       .arg(type));
        }
    }
}

int Statement::columnCount() const { return int(m_row.size()); }

// An index out of range gives an empty name, whereas value throws.
QString Statement::columnName(int index) const { return m_columnNames.value(index); }

int Statement::columnIndex(const QString& name) const
{
    // An exact match wins, because quoted Firebird names may differ in case only. With the columns
    // "Navn" and "NAVN", "NAVN" finds the second and "navn" the first. Of equal names the first is
    // found.
    const qsizetype exact = m_columnNames.indexOf(name);
    if (exact >= 0)
        return int(exact);
    for (qsizetype i = 0; i < m_columnNames.size(); ++i) {
        if (m_columnNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const Value& Statement::value(int index) const
{
    // The reference points into the current row, so copy the value if it must survive the next
    // fetch.
    if (index < 0 || index >= columnCount())
        throw Gobelinox::Error(QStringLiteral("Kolonne %1 findes ikke i resultatet.").arg(index + 1));
    return m_row[size_t(index)];
}

const Value& Statement::value(const QString& name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw Gobelinox::Error(QStringLiteral("Kolonnen \"%1\" findes ikke i resultatet.").arg(name));
    return m_row[size_t(index)];
}

qint64 Statement::exec(Transaction& transaction, const QString& sql, std::initializer_list<Value> params)
{
    return exec(transaction, sql, std::vector<Value>(params));
}

qint64 Statement::exec(Transaction& transaction, const QString& sql, const std::vector<Value>& params)
{
    // The statement lives for this call only: it is prepared anew each time, and any rows it
    // returns are discarded. For repeated runs, keep one statement and execute it with new values.
    Statement statement(transaction, sql);
    statement.execute(params);
    return statement.rowsAffected();
}

} // namespace Gobelinox::Fb
