#include "exchange/Json.h"

#include "common/Errors.h"
#include "data/dataset/EditScope.h"

#include <QDateTime>
#include <QHash>
#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace Gobelinox::Json {

// ------------------------------------------------------------------------------------------------------ values

Value::Value(Kind kind) : m_kind(kind) {}

Value Value::null() { return Value(); }
Value Value::boolean(bool value) { return Value(value ? Kind::True : Kind::False); }
Value Value::array() { return Value(Kind::Array); }
Value Value::object() { return Value(Kind::Object); }

Value Value::numberText(const QString& text)
{
    Value v(Kind::Number);
    v.m_text = text;
    return v;
}

Value Value::number(qint64 value) { return numberText(QString::number(value)); }

namespace {

template <typename T> Value shortestNumber(T value)
{
    if (!std::isfinite(value))
        throw Error(QStringLiteral("Tallet %1 kan ikke sendes som JSON.").arg(double(value)));
    char digits[64];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    return Value::numberText(QString::fromLatin1(digits, r.ptr - digits));
}

} // namespace

Value Value::number(double value) { return shortestNumber(value); }

Value Value::numberAtFloatPrecision(double value)
{
    // Beyond a float the value would read back as infinite; it never came from a FLOAT column then.
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        return shortestNumber(value);
    return shortestNumber(float(value));
}

Value Value::string(const QString& text)
{
    Value v(Kind::String);
    v.m_text = text;
    return v;
}

void Value::append(Value value)
{
    if (m_kind != Kind::Array)
        throw Error(QStringLiteral("JSON: kun en liste kan få elementer."));
    m_elements.push_back(std::move(value));
}

void Value::add(const QString& name, Value value)
{
    if (m_kind != Kind::Object)
        throw Error(QStringLiteral("JSON: kun et objekt kan få medlemmer."));
    m_members.push_back(Member{name, std::move(value)});
}

void Value::reserve(std::size_t count)
{
    if (m_kind == Kind::Array)
        m_elements.reserve(count);
    else if (m_kind == Kind::Object)
        m_members.reserve(count);
}

const Value* Value::member(const QString& name) const
{
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) {
        if (it->name == name)
            return &it->value;
    }
    return nullptr;
}

bool Value::operator==(const Value& other) const
{
    return m_kind == other.m_kind && m_text == other.m_text && m_elements == other.m_elements &&
           m_members == other.m_members;
}

// ------------------------------------------------------------------------------------------------------ reader

namespace {

// The services nest three levels at most; a deeper text is no answer of theirs, and a tree that deep would
// only cost stack when it is written or freed.
constexpr std::size_t kMaxDepth = 256;

// Builds our document from the parser's events; nlohmann's own types would merge duplicate members and turn
// numbers into doubles.
class DocumentBuilder
{
public:
    using json = nlohmann::json;
    // Hands each element of a top-level list over as soon as it is read, instead of keeping it in the document.
    using ElementSink = std::function<void(const Value& element)>;

    DocumentBuilder() = default;
    explicit DocumentBuilder(ElementSink sink) : m_sink(std::move(sink)) {}

    bool null() { return add(Value::null()); }
    bool boolean(bool value) { return add(Value::boolean(value)); }
    // Integers come without their text; JSON allows no leading zeros or "+", so only "-0" reads back as "0".
    bool number_integer(json::number_integer_t value) { return add(Value::number(qint64(value))); }
    bool number_unsigned(json::number_unsigned_t value)
    {
        return add(Value::numberText(QString::number(quint64(value))));
    }
    bool number_float(json::number_float_t, const json::string_t& text)
    {
        return add(Value::numberText(QString::fromStdString(text)));
    }
    bool string(json::string_t& text) { return add(Value::string(QString::fromStdString(text))); }
    bool binary(json::binary_t&) { return false; } // JSON text has none
    bool start_object(std::size_t) { return open(Value::object()); }
    bool key(json::string_t& name)
    {
        m_key = internedKey(name);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex)
    {
        m_error = QStringLiteral("Teksten er ikke gyldig JSON (ved tegn %1): %2")
                      .arg(position)
                      .arg(QString::fromUtf8(ex.what()));
        return false;
    }

    Value takeRoot() { return std::move(m_root); }
    const QString& error() const { return m_error; }
    // What the sink threw; the reading stopped there.
    std::exception_ptr failure() const { return m_failure; }

private:
    // An answer repeats the same few member names in every row: each is decoded once and then shared.
    const QString& internedKey(const std::string& name)
    {
        if (const auto it = m_keys.find(name); it != m_keys.end())
            return it->second;
        if (m_keys.size() >= kMaxInternedKeys)
            m_keys.clear();
        return m_keys.emplace(name, QString::fromStdString(name)).first->second;
    }

    // Where the value went, so that a container can be filled while it is open. The parent's vector does not grow
    // while its last element is open, so the pointer stays good.
    // Null when the sink failed.
    Value* add(Value value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Value* parent = m_open.back();
        if (m_sink && parent == &m_root && parent->isArray()) {
            // The element before is done with: this one takes its place, with room for as many members.
            const std::size_t members = m_element.isObject() ? m_element.members().size() : 0;
            m_element = std::move(value);
            m_element.reserve(members);
            if (!m_element.isArray() && !m_element.isObject())
                return deliver() ? &m_element : nullptr;
            return &m_element;
        }
        if (parent->isArray()) {
            parent->append(std::move(value));
            return const_cast<Value*>(&parent->elements().back());
        }
        parent->add(m_key, std::move(value));
        return const_cast<Value*>(&parent->members().back().value);
    }
    bool open(Value container)
    {
        if (m_open.size() >= kMaxDepth) {
            m_error =
                QStringLiteral("Teksten er ikke gyldig JSON: den er indlejret dybere end %1 niveauer.").arg(kMaxDepth);
            return false;
        }
        const bool inArray = !m_open.empty() && m_open.back()->isArray();
        Value* opened = add(std::move(container));
        if (!opened)
            return false;
        // The rows of an answer look alike: an object in a list gets room for as many members as the one before.
        if (inArray && opened->isObject()) {
            const std::vector<Value>& siblings = m_open.back()->elements();
            if (siblings.size() >= 2 && siblings[siblings.size() - 2].isObject())
                opened->reserve(siblings[siblings.size() - 2].members().size());
        }
        m_open.push_back(opened);
        return true;
    }
    bool close()
    {
        const Value* closed = m_open.back();
        m_open.pop_back();
        return closed != &m_element || deliver();
    }
    bool deliver()
    {
        try {
            m_sink(m_element);
            return true;
        } catch (...) {
            m_failure = std::current_exception();
            return false;
        }
    }

    static constexpr std::size_t kMaxInternedKeys = 4096;

    Value m_root;
    std::vector<Value*> m_open;
    QString m_key;
    QString m_error;
    std::unordered_map<std::string, QString> m_keys;
    ElementSink m_sink;
    Value m_element; // the top-level list's element being read, when a sink takes them
    std::exception_ptr m_failure;
};

// Reads a text as DocumentBuilder does, to the same verdict, but keeps nothing.
class Checker
{
public:
    using json = nlohmann::json;

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(); }
    bool key(json::string_t&) { return true; }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool open() { return m_depth++ < kMaxDepth; }
    bool close()
    {
        --m_depth;
        return true;
    }

    std::size_t m_depth = 0;
};

} // namespace

std::optional<Value> parse(QByteArrayView text, QString* error)
{
    DocumentBuilder builder;
    const char* begin = text.data();
    const bool ok = nlohmann::json::sax_parse(begin, begin + text.size(), &builder);
    if (!ok) {
        if (error)
            *error = builder.error().isEmpty() ? QStringLiteral("Teksten er ikke gyldig JSON.") : builder.error();
        return std::nullopt;
    }
    return builder.takeRoot();
}

// ------------------------------------------------------------------------------------------------------ writer

namespace {

void writeString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '"';
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '"' || u == '\\') {
            out += '\\';
            out += char(u);
        } else if (u < 32 || u > 127) {
            out += "\\u";
            out += hex[(u >> 12) & 0xF];
            out += hex[(u >> 8) & 0xF];
            out += hex[(u >> 4) & 0xF];
            out += hex[u & 0xF];
        } else {
            out += char(u);
        }
    }
    out += '"';
}

void write(QByteArray& out, const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Null: out += "null"; return;
    case Value::Kind::False: out += "false"; return;
    case Value::Kind::True: out += "true"; return;
    case Value::Kind::Number: out += value.text().toLatin1(); return;
    case Value::Kind::String: writeString(out, value.text()); return;
    case Value::Kind::Array: {
        out += '[';
        bool first = true;
        for (const Value& element : value.elements()) {
            if (!first)
                out += ',';
            first = false;
            write(out, element);
        }
        out += ']';
        return;
    }
    case Value::Kind::Object: {
        out += '{';
        bool first = true;
        for (const Value::Member& member : value.members()) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, member.name);
            out += ':';
            write(out, member.value);
        }
        out += '}';
        return;
    }
    }
}

} // namespace

QByteArray toJson(const Value& value)
{
    QByteArray out;
    write(out, value);
    return out;
}

// ----------------------------------------------------------------------------------------------- field values

namespace {

using Data::FieldType;

const QDate kDayZero(1899, 12, 30);

// The value as a day count's date and time of day; a time alone lies on day 0.
QDateTime dateTimeOf(const Data::Field& field)
{
    const QVariant v = field.value();
    switch (field.def().type) {
    case FieldType::Date: return QDateTime(v.toDate(), QTime(0, 0));
    case FieldType::Time: return QDateTime(kDayZero, v.toTime());
    default: return v.toDateTime();
    }
}

// Day 1 and earlier are the empty dates of the old data files, sent as "".
bool dayCountAboveOne(const QDateTime& at)
{
    if (!at.isValid())
        return false;
    const qint64 days = kDayZero.daysTo(at.date());
    return days > 1 || (days == 1 && at.time() > QTime(0, 0));
}

bool isTextType(FieldType type) { return type == FieldType::String || type == FieldType::Memo; }

[[noreturn]] void refuseConversion(const Data::Field& field, const QString& what)
{
    throw Error(QStringLiteral("Feltet \"%1\" kan ikke sendes som %2: \"%3\".")
                    .arg(field.def().displayLabel(), what, field.asString()));
}

Value floatingValue(const Data::Field& field)
{
    switch (field.def().type) {
    case FieldType::Float: return Value::numberAtFloatPrecision(field.value().toDouble());
    case FieldType::Currency: return Value::number(double(field.asCents()) / 100.0);
    default: {
        bool ok = false;
        const double x = field.value().toDouble(&ok);
        if (!ok || !std::isfinite(x))
            refuseConversion(field, QStringLiteral("tal"));
        return Value::number(x);
    }
    }
}

Value wholeValue(const Data::Field& field)
{
    bool ok = false;
    const qint64 n = field.value().toLongLong(&ok);
    if (!ok)
        refuseConversion(field, QStringLiteral("heltal"));
    return Value::number(n);
}

bool booleanOf(const Data::Field& field)
{
    const FieldType own = field.def().type;
    return isTextType(own) || own == FieldType::Boolean ? Data::flagIsTrue(field.value()) : field.value().toBool();
}

} // namespace

void storeFieldValueToJSON(Value& object, const Data::Field* field, const QString& key, TypeOverride type)
{
    if (!field)
        throw Error(QStringLiteral("storeFieldValueToJSON: Column not found = ") + key);
    if (field->isNull()) {
        object.add(key, Value::null());
        return;
    }
    switch (type.value_or(field->def().type)) {
    case FieldType::Float:
    case FieldType::Currency: object.add(key, floatingValue(*field)); return;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: object.add(key, wholeValue(*field)); return;
    case FieldType::Boolean:
        object.add(key, Value::string(booleanOf(*field) ? QStringLiteral("true") : QStringLiteral("false")));
        return;
    case FieldType::Date: {
        const QDateTime at = dateTimeOf(*field);
        object.add(key,
                   Value::string(dayCountAboveOne(at) ? at.date().toString(QStringLiteral("yyyy-MM-dd")) : QString()));
        return;
    }
    case FieldType::Time:
        object.add(key, Value::string(dateTimeOf(*field).time().toString(QStringLiteral("HH:mm:ss.zzz"))));
        return;
    case FieldType::DateTime: {
        const QDateTime at = dateTimeOf(*field);
        object.add(key, Value::string(dayCountAboveOne(at) ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                                           : QString()));
        return;
    }
    case FieldType::String:
    case FieldType::Memo: object.add(key, Value::string(field->asString())); return;
    }
}

namespace {

// The text a value gives a field: a string's content, a number as written, the words of true, false and null.
QString valueText(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Null: return QStringLiteral("null");
    case Value::Kind::False: return QStringLiteral("false");
    case Value::Kind::True: return QStringLiteral("true");
    case Value::Kind::Number:
    case Value::Kind::String: return value.text();
    case Value::Kind::Array:
    case Value::Kind::Object: return QString();
    }
    return QString();
}

bool isDigit(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }

// Digits from `at` on; returns where they end.
qsizetype skipDigits(const QString& text, qsizetype at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

qsizetype skipSign(const QString& text, qsizetype at)
{
    return at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-')) ? at + 1 : at;
}

// A whole number in 64 bits: digits with an optional sign, nothing else. Checked by hand: a field of every row
// goes through here.
std::optional<qint64> wholeNumber(const QString& text)
{
    const qsizetype from = skipSign(text, 0);
    const qsizetype to = skipDigits(text, from);
    if (to == from || to != text.size())
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A number in en-US notation: a point for decimals, an optional exponent (digits with an optional point, or a
// point and digits).
std::optional<double> usNumber(const QString& text)
{
    qsizetype at = skipSign(text, 0);
    const qsizetype whole = skipDigits(text, at);
    bool digits = whole > at;
    at = whole;
    if (at < text.size() && text[at] == QLatin1Char('.')) {
        const qsizetype fraction = skipDigits(text, at + 1);
        digits = digits || fraction > at + 1;
        at = fraction;
    }
    if (!digits)
        return std::nullopt;
    if (at < text.size() && (text[at] == QLatin1Char('e') || text[at] == QLatin1Char('E'))) {
        const qsizetype exponent = skipSign(text, at + 1);
        at = skipDigits(text, exponent);
        if (at == exponent)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    bool ok = false;
    const double x = text.toDouble(&ok);
    return ok && std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
}

// A positional part: its characters (1-based, as many as there are) when they are all digits.
std::optional<int> digitsAt(const QString& text, int from, int length)
{
    const QString part = text.mid(from - 1, length);
    if (part.isEmpty())
        return std::nullopt;
    for (const QChar ch : part) {
        if (!isDigit(ch))
            return std::nullopt;
    }
    return part.toInt();
}

// The stored columns hold the years 1 to 9999.
bool storable(const QDate& date) { return date.isValid() && date.year() >= 1 && date.year() <= 9999; }

QDate usDate(const QString& text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
    return storable(date) ? date : QDate();
}

QTime usTime(const QString& text)
{
    for (const char* format : {"H:m", "H:m:s", "H:m:s.zzz", "h:m AP", "h:m:s AP", "h:m:s.zzz AP"}) {
        const QTime time = QTime::fromString(text, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return QTime();
}

QDateTime usDateTime(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QDate date = usDate(blank < 0 ? text : text.left(blank));
    if (!date.isValid())
        return QDateTime();
    const QTime time = blank < 0 ? QTime(0, 0) : usTime(text.mid(blank + 1));
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

// "yyyy-mm-dd" read by position: the separators are not looked at.
QDate positionalDate(const QString& text)
{
    const auto year = digitsAt(text, 1, 4);
    const auto month = digitsAt(text, 6, 2);
    const auto day = digitsAt(text, 9, 2);
    if (!year || !month || !day)
        return QDate();
    const QDate date(*year, *month, *day);
    return storable(date) ? date : QDate();
}

// "hh:nn:ss.zzz" from position `from` on; a missing or unreadable millisecond counts as 0.
QTime positionalTime(const QString& text, int from)
{
    const auto hour = digitsAt(text, from, 2);
    const auto minute = digitsAt(text, from + 3, 2);
    const auto second = digitsAt(text, from + 6, 2);
    if (!hour || !minute || !second)
        return QTime();
    return QTime(*hour, *minute, *second, digitsAt(text, from + 9, 3).value_or(0));
}

} // namespace

namespace {

// What a load of many rows works out once: the date and time texts already read (a show's animals share a few
// hundred birth dates, and a local date-time costs a time-zone look-up each time it is made).
struct ConversionCache
{
    static constexpr qsizetype kMaxEntries = 4096;
    QHash<QString, QVariant> dates, times, dateTimes; // text → value; an invalid value: not readable

    template <typename Read> QVariant lookup(QHash<QString, QVariant>& cache, const QString& text, Read read)
    {
        if (const auto it = cache.constFind(text); it != cache.constEnd())
            return *it;
        if (cache.size() >= kMaxEntries)
            cache.clear();
        return *cache.insert(text, read());
    }
};

QVariant readDate(const QString& text, const QString& trimmed)
{
    QDate date = usDate(trimmed);
    if (!date.isValid())
        date = positionalDate(text);
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant readTime(const QString& text, const QString& trimmed)
{
    QTime time = usTime(trimmed);
    if (!time.isValid())
        time = positionalTime(text, 1);
    return time.isValid() ? QVariant(time) : QVariant();
}

QVariant readDateTime(const QString& text, const QString& trimmed)
{
    QDateTime at = usDateTime(trimmed);
    if (!at.isValid()) {
        const QDate date = positionalDate(text);
        const QTime time = positionalTime(text, 12);
        if (date.isValid() && time.isValid())
            at = QDateTime(date, time);
    }
    return at.isValid() ? QVariant(at) : QVariant();
}

void loadFieldValue(const Value& value, Data::Field field, TypeOverride type, ConversionCache* cache)
{
    QString text = valueText(value);
    if (text == QLatin1String("null"))
        text.clear();
    else if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2); // only a quoted text: "Skovly" Kaninavl keeps its last letter
    if (text.isEmpty())
        return;
    const FieldType as = type.value_or(field.def().type);
    if (as == FieldType::String || as == FieldType::Memo) {
        field.setValue(text);
        return;
    }
    const QString trimmed = text.trimmed();
    // A date or time: read once per text when a cache is given.
    const auto timed = [&](QHash<QString, QVariant> ConversionCache::*table,
                           QVariant (*read)(const QString&, const QString&)) {
        const QVariant v =
            cache ? cache->lookup(cache->*table, text, [&] { return read(text, trimmed); }) : read(text, trimmed);
        if (v.isValid())
            field.setValue(v);
    };
    switch (as) {
    case FieldType::String:
    case FieldType::Memo: return; // set above
    case FieldType::SmallInt:
    case FieldType::Integer: {
        const auto n = wholeNumber(trimmed);
        if (n && *n >= Data::FieldLimits::IntegerMin && *n <= Data::FieldLimits::IntegerMax)
            field.setValue(int(*n));
        return;
    }
    case FieldType::LargeInt:
        if (const auto n = wholeNumber(trimmed))
            field.setValue(qlonglong(*n));
        return;
    case FieldType::Boolean: {
        const bool on = trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        if (isTextType(field.def().type) || field.def().type == FieldType::Boolean)
            field.setBoolean(on);
        else
            field.setValue(int(on));
        return;
    }
    case FieldType::Float:
        if (const auto x = usNumber(trimmed))
            field.setValue(*x);
        return;
    case FieldType::Date: timed(&ConversionCache::dates, &readDate); return;
    case FieldType::Time: timed(&ConversionCache::times, &readTime); return;
    case FieldType::DateTime: timed(&ConversionCache::dateTimes, &readDateTime); return;
    case FieldType::Currency: return;
    }
}

} // namespace

void loadFieldValueFromJSON(const Value& value, Data::Field field, TypeOverride type)
{
    loadFieldValue(value, field, type, nullptr);
}

// ---------------------------------------------------------------------------------------------------- datasets

const Value* getJSONCollection(const Value& value)
{
    if (value.isArray())
        return &value;
    if (value.isObject()) {
        const Value* collection = value.member(QStringLiteral("collection"));
        return collection ? collection : &value;
    }
    return nullptr;
}

namespace {

// One load's look-ups, made once: which field each member name fills and the dates already read.
class RowLoader
{
public:
    RowLoader(Data::Dataset& dataset, const KeyNameMapping& keyName)
        : m_dataset(dataset), m_keyName(keyName), m_stored(int(dataset.store()->fields().size()))
    {
    }

    void load(const Value& object)
    {
        if (!object.isObject())
            throw Error(QStringLiteral("%1: Svaret indeholder en liste med andet end objekter.").arg(m_dataset.name()));
        Data::EditScope row(m_dataset, Data::EditScope::Append);
        const std::vector<Value::Member>& members = object.members();
        for (std::size_t i = 0; i < members.size(); ++i) {
            const int index = fieldIndexOf(i, members[i].name);
            if (index >= 0 && index < m_stored)
                loadFieldValue(members[i].value, m_dataset.field(index), std::nullopt, &m_cache);
        }
        row.post();
    }

private:
    // The rows of an answer name their members alike and in the same order, so the field found for the member
    // at that place in the row before serves as long as the name is the same.
    int fieldIndexOf(std::size_t position, const QString& name)
    {
        if (position >= m_byPosition.size())
            m_byPosition.resize(position + 1, {QString(), -1});
        auto& [known, index] = m_byPosition[position];
        if (known.isNull() || known != name) {
            known = name;
            index = m_dataset.fieldIndex(m_keyName ? m_keyName(name) : name);
        }
        return index;
    }

    Data::Dataset& m_dataset;
    const KeyNameMapping& m_keyName;
    const int m_stored;
    std::vector<std::pair<QString, int>> m_byPosition;
    ConversionCache m_cache;
};

} // namespace

namespace {

// Whether the text is a list: its first character after a byte-order mark and blanks, as the reader skips them.
bool isListText(QByteArrayView text)
{
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    return at < text.size() && text[at] == '[';
}

} // namespace

bool loadJSONToDataset(Data::Dataset& dataset, QByteArrayView text, const KeyNameMapping& keyName)
{
    const char* begin = text.data();
    if (isListText(text)) {
        // A list is its own collection, so its rows can be loaded while it is read, without a document of some
        // hundred megabytes for a large show. A text that is no JSON must give no row at all: it is checked first.
        Checker checker;
        if (!nlohmann::json::sax_parse(begin, begin + text.size(), &checker))
            return false;
        RowLoader rows(dataset, keyName);
        DocumentBuilder builder([&rows](const Value& element) { rows.load(element); });
        const bool read = nlohmann::json::sax_parse(begin, begin + text.size(), &builder);
        if (builder.failure())
            std::rethrow_exception(builder.failure());
        if (!read) // the check above read it to the end
            throw Error(builder.error().isEmpty() ? QStringLiteral("Teksten er ikke gyldig JSON.") : builder.error());
        return true;
    }
    const std::optional<Value> document = parse(text);
    if (!document)
        return false;
    const Value* collection = getJSONCollection(*document);
    if (!collection)
        return false;
    // A "collection" that is neither a list nor an object gives no row, yet it was an answer.
    RowLoader rows(dataset, keyName);
    if (collection->isArray()) {
        for (const Value& element : collection->elements())
            rows.load(element);
    } else if (collection->isObject()) {
        rows.load(*collection);
    }
    return true;
}

void BuildTemporaryDataset(Data::Dataset& dataset, const Layout& layout)
{
    dataset.close();
    dataset.clearFilter();
    dataset.clearMaster();
    dataset.setFields(layout.fields);
    QStringList order;
    for (const QString& name : layout.sortOrder.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            order << name.trimmed();
    }
    dataset.setOrder(order);
    dataset.store()->setLogChanges(false);
    dataset.store()->setHoldsFetchedData(true);
    dataset.open();
}

QString unescapeJSONSlash(const QString& text)
{
    return QString(text).replace(QLatin1String("\\/"), QLatin1String("/"));
}

} // namespace Gobelinox::Json
