/*
 * Checks received JSON documents against lists of allowed members and decodes the text forms that
 * HTTP clients send. checkObject drives the checking: it walks an object's members, lets accepts
 * match each value against a set of Kind bits, and has describe word the complaint when none fits.
 * A faulty document is reported through the return value, as a message or a discarded value. The
 * only state kept between calls is an index of member names, one set per thread.
 */
#include "Json.h"

#include <cctype>
#include <string_view>
#include <unordered_map>

namespace Simulator {
namespace {

bool digits(const std::string& s, size_t from, size_t count)
{
    for (size_t i = from; i < from + count; ++i) {
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    }
    return true;
}

bool isDate(const std::string& s)
{
    if (s.empty())
        return true;
    // The shape is settled first, so the two stoi calls below see nothing but digits and cannot
    // throw.
    if (s.size() != 10 || !digits(s, 0, 4) || s[4] != '-' || !digits(s, 5, 2) || s[7] != '-' || !digits(s, 8, 2))
        return false;
    const int month = std::stoi(s.substr(5, 2));
    const int day = std::stoi(s.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool isTime(const std::string& s)
{
    // The order of the chain matters: stoi runs only once length, separators and digits are known
    // to fit. "23:59:59.999" passes, "24:00:00.000" does not.
    return s.size() == 12 && digits(s, 0, 2) && s[2] == ':' && digits(s, 3, 2) && s[5] == ':' && digits(s, 6, 2) &&
           s[8] == '.' && digits(s, 9, 3) && std::stoi(s.substr(0, 2)) < 24 && std::stoi(s.substr(3, 2)) < 60 &&
           std::stoi(s.substr(6, 2)) < 60;
}

bool accepts(const Json& v, unsigned kinds)
{
    if (v.is_null())
        return kinds & KNull;
    // An integer satisfies KInteger or KNumber, so without KInteger it falls through to the next
    // test. 5.0 is no integer here and needs KNumber.
    if (v.is_number_integer() && (kinds & KInteger))
        return true;
    if (v.is_number())
        return kinds & KNumber;
    if (v.is_object())
        return kinds & KObject;
    if (v.is_array())
        return kinds & KArray;
    if (!v.is_string())
        return false;
    const std::string& s = v.get_ref<const std::string&>();
    if (kinds & KText)
        return true;
    if ((kinds & KDate) && isDate(s))
        return true;
    if ((kinds & KTime) && isTime(s))
        return true;
    return (kinds & KFlag) && (s == "true" || s == "false");
}

std::string describe(unsigned kinds)
{
    std::string text;
    auto add = [&](unsigned kind, const char* name) {
        if (!(kinds & kind))
            return;
        if (!text.empty())
            text += " eller ";
        text += name;
    };
    add(KText, "tekst");
    add(KInteger, "heltal");
    add(KNumber, "tal");
    add(KDate, "dato (åååå-mm-dd)");
    add(KTime, "klokkeslæt (tt:mm:ss.zzz)");
    add(KFlag, "\"true\" eller \"false\"");
    add(KObject, "objekt");
    add(KArray, "liste");
    add(KNull, "null");
    return text;
}

} // namespace

std::string checkObject(const Json& value, const std::vector<Member>& members, const std::string& where)
{
    if (!value.is_object())
        return where + " skal være et JSON-objekt";
    // One pass over the object's members with the names looked up by hash: the 30,000 objects of a point
    // document have forty members each.
    thread_local std::unordered_map<const void*, std::unordered_map<std::string_view, size_t>> indexes;
    // The index is keyed by the list's address and built once per thread, with views into the
    // names. A list passed here must therefore stay at its address, unchanged, as long as the
    // program checks documents.
    auto& index = indexes[&members];
    if (index.empty()) {
        for (size_t i = 0; i < members.size(); ++i)
            index.emplace(members[i].name, i);
    }
    std::vector<bool> seen(members.size());
    for (const auto& item : value.items()) {
        const auto found = index.find(item.key());
        if (found == index.end())
            return where + ": ukendt felt \"" + item.key() + "\"";
        const Member& m = members[found->second];
        if (!accepts(item.value(), m.kinds))
            return where + ": feltet \"" + m.name + "\" skal være " + describe(m.kinds);
        seen[found->second] = true;
    }
    // Missing members are reported last, in list order, after any unknown or ill-typed one.
    for (size_t i = 0; i < members.size(); ++i) {
        if (!seen[i])
            return where + ": feltet \"" + members[i].name + "\" mangler";
    }
    return std::string();
}

// The false turns exceptions off, so callers have to test is_discarded().
Json parseBody(const std::string& body) { return Json::parse(body, nullptr, false); }

std::string percentDecode(const std::string& text, bool form)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An incomplete or non-hex escape stays as written: "a%2Fb" becomes "a/b", while "100%" is
        // kept.
        if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (c == '+' && form) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Decoding ends at the first "="; a character outside the alphabet before that, line breaks
// included, empties the whole result.
std::string base64Decode(const std::string& text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const size_t v = alphabet.find(c);
        if (v == std::string::npos)
            return std::string();
        // "TWFu" starts with 19 and 22: twelve bits, 1238, whose upper eight are 77, "M". The
        // other four wait for the next character.
        buffer = (buffer << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // An empty from matches everywhere and would keep the loop below running forever.
    if (from.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains from is not
    // replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace Simulator
