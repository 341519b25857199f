#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Simulator {

// Objects keep their members in the order they were written, so that what the simulator stores and shows reads
// like what the client sent.
using Json = nlohmann::ordered_json;

// What a member of a received document may hold.
enum Kind : unsigned
{
    KText = 1,     // a JSON string
    KNumber = 2,   // any JSON number
    KInteger = 4,  // a JSON number without fraction or exponent
    KNull = 8,     // JSON null
    KDate = 16,    // a string "yyyy-mm-dd", or "" for no date
    KTime = 32,    // a string "hh:nn:ss.zzz"
    KFlag = 64,    // the string "true" or "false"
    KObject = 128, // a JSON object
    KArray = 256,  // a JSON array
};

struct Member
{
    const char* name;
    unsigned kinds;
};

// Checks an object the way a strict server does: every member present, no member it does not know, each of a
// kind it accepts. Gives the Danish message for the first fault, or "" when the object is fine.
std::string checkObject(const Json& value, const std::vector<Member>& members, const std::string& where);

// Parses a received body; a body that is not JSON gives a discarded value.
Json parseBody(const std::string& body);

// Percent-decoding of a URL path segment or a form value; "+" is a blank only in a form.
std::string percentDecode(const std::string& text, bool form);

std::string base64Decode(const std::string& text);

void replaceAll(std::string& text, const std::string& from, const std::string& to);

} // namespace Simulator
