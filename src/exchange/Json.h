#pragma once

#include "data/dataset/Dataset.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

namespace Gobelinox::Json {

// A JSON document as the services wrote it. Members keep their order and their duplicates (a row applies them in
// turn), and a number keeps its text as written, so that "12.50" or a 20-digit id reaches a field unchanged.
class Value
{
public:
    enum class Kind
    {
        Null,
        False,
        True,
        Number,
        String,
        Array,
        Object
    };
    struct Member;

    Value() = default;
    static Value null();
    static Value boolean(bool value);
    // `text` must be a JSON number; it is written as it stands.
    static Value numberText(const QString& text);
    static Value number(qint64 value);
    // The shortest text that reads back as the same double (or float: a FLOAT column's 9,3 goes as 9.3, not as
    // 9.30000019073486). Not finite: a Gobelinox::Error, since JSON has no such number.
    static Value number(double value);
    static Value numberAtFloatPrecision(double value);
    static Value string(const QString& text);
    static Value array();
    static Value object();

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isBoolean() const { return m_kind == Kind::True || m_kind == Kind::False; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isString() const { return m_kind == Kind::String; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isObject() const { return m_kind == Kind::Object; }

    // A string's content or a number's text as written; empty for the other kinds.
    const QString& text() const { return m_text; }
    const std::vector<Value>& elements() const { return m_elements; }
    const std::vector<Member>& members() const { return m_members; }

    // An array gets one more element, an object one more member (an existing one of that name stays).
    void append(Value value);
    void add(const QString& name, Value value);
    // Room for that many elements or members, so that a container filled one by one is not moved as it grows.
    void reserve(std::size_t count);
    // The last member of exactly that name, as a reader that applies the members in turn ends up with; or null.
    const Value* member(const QString& name) const;

    bool operator==(const Value& other) const;

private:
    // Out of line: Member is complete only below the class.
    explicit Value(Kind kind);

    Kind m_kind = Kind::Null;
    QString m_text;
    std::vector<Value> m_elements;
    std::vector<Member> m_members;
};

struct Value::Member
{
    QString name;
    Value value;

    bool operator==(const Member& other) const = default;
};

// Reads a UTF-8 JSON text. Not JSON (or nested deeper than any answer of the services): nothing, and `error`
// gets a Danish text with the position and the reader's detail.
std::optional<Value> parse(QByteArrayView text, QString* error = nullptr);

// Compact JSON in plain ASCII: every UTF-16 unit below 32 or above 127 goes as \uXXXX, so a character outside the
// basic plane goes as its two surrogates.
QByteArray toJson(const Value& value);

// Which type decides a conversion: the field's own (nothing) or the one given.
using TypeOverride = std::optional<Data::FieldType>;

// Adds the member `key` to `object` with the field's value by its type. No field: an error naming the key.
void storeFieldValueToJSON(Value& object, const Data::Field* field, const QString& key,
                           TypeOverride type = std::nullopt);

// Sets the field from a JSON value by its type. What cannot be read as that type leaves the field as it was;
// a value the field's column cannot hold (too long, too large) throws the dataset layer's error.
void loadFieldValueFromJSON(const Value& value, Data::Field field, TypeOverride type = std::nullopt);

// The rows of an answer: an array itself, an object's "collection" member, or the object itself. Nothing for a
// bare number, text, flag or null.
const Value* getJSONCollection(const Value& value);

// Turns a member name into a field name.
using KeyNameMapping = std::function<QString(const QString& memberName)>;

// Appends one row per object of the answer's collection and returns true; false (and no row) when the text is
// not JSON or has no collection. A row that cannot be stored is dropped and its error thrown; an element that is
// not an object throws too.
bool loadJSONToDataset(Data::Dataset& dataset, QByteArrayView text, const KeyNameMapping& keyName = {});

// The fields of a temporary dataset and their order ("Navn;Nr").
struct Layout
{
    QVector<Data::FieldDef> fields;
    QString sortOrder;
};

// Gives an in-memory dataset the layout's structure, empty and open, without a change log: fetched rows are data
// to look at, never changes to write back.
void BuildTemporaryDataset(Data::Dataset& dataset, const Layout& layout);

// The services escape every "/" in their texts.
QString unescapeJSONSlash(const QString& text);

} // namespace Gobelinox::Json
