#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/Euler.h"
#include "platform/core/Text.h"
#include "platform/core/TypeRegistry.h"

namespace fl::field_io {
namespace {

// A number that a float holds as an ordinary value: past its range it would be infinite, and below its
// smallest normal magnitude a denormal, which no designer means and which the physics turns into NaN.
std::string ToFloat(const Json& j, float& out) {
    const double d = j.get<double>();
    // Both limits are tested on the double, before narrowing: 1e39 is refused here and 1e-40 by
    // the next test, while an exact 0 passes both.
    if (std::fabs(d) > std::numeric_limits<float>::max()) return "out of range for a float: " + j.dump();
    if (d != 0.0 && std::fabs(d) < std::numeric_limits<float>::min())
        return "too close to 0 for a float: " + j.dump();
    out = static_cast<float>(d);
    return "";
}

// Writes n consecutive floats starting at out, so callers pass the address of a vector's first
// component and rely on glm storing the parts side by side. Parts are written as they are read:
// [1, 2, "a"] fails but has already changed the first two, so the target counts only when the
// result is empty.
std::string ReadFloats(const Json& j, float* out, size_t n, const char* what) {
    if (!j.is_array() || j.size() != n) return std::string("expected ") + what + ", got " + TypeOf(j);
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return std::string("expected ") + what + ", got " + TypeOf(j);
        if (std::string err = ToFloat(j[i], out[i]); !err.empty()) return err;
    }
    return "";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string TypeOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value of another kind";
    }
}

std::string Read(const Json& j, bool& v) {
    if (!j.is_boolean()) return "expected true or false, got " + TypeOf(j);
    v = j.get<bool>();
    return "";
}

std::string Read(const Json& j, int& v) {
    // The test is on how the number was written: 3 is accepted, 3.0 is stored as a float and
    // refused.
    if (!j.is_number_integer()) return "expected an integer, got " + TypeOf(j);
    // Large unsigned values must be caught before the signed fetch below, which would wrap them:
    // 18446744073709551615 would turn into -1 and pass the range test.
    if (j.is_number_unsigned() && j.get<uint64_t>() > INT32_MAX) return "integer out of range";
    auto x = j.get<int64_t>();
    if (x < INT32_MIN || x > INT32_MAX) return "integer out of range";
    v = static_cast<int>(x);
    return "";
}

std::string Read(const Json& j, float& v) {
    if (!j.is_number()) return "expected a number, got " + TypeOf(j);
    return ToFloat(j, v);
}

std::string Read(const Json& j, double& v) {
    if (!j.is_number()) return "expected a number, got " + TypeOf(j);
    v = j.get<double>();
    return "";
}

std::string Read(const Json& j, std::string& v) {
    if (!j.is_string()) return "expected a string, got " + TypeOf(j);
    const std::string& text = j.get_ref<const std::string&>();
    // Characters, not bytes: a UTF-8 continuation byte does not start one.
    size_t characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    if (characters > kMostTextCharacters)
        return "expected a text of at most " + std::to_string(kMostTextCharacters) + " characters, got " +
               std::to_string(characters);
    v = text;
    return "";
}

std::string Read(const Json& j, glm::vec2& v) {
    return ReadFloats(j, &v.x, 2, "[x, y]");
}
std::string Read(const Json& j, glm::vec3& v) {
    return ReadFloats(j, &v.x, 3, "[x, y, z]");
}

// A colour: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
std::string Read(const Json& j, glm::vec4& v) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return "expected \"#RRGGBB\" or \"#RRGGBBAA\"";
        // Alpha starts at 1, so the six-digit form is opaque.
        float c[4] = {0, 0, 0, 1};
        // i steps over digit pairs, offset by one for the '#'. "#FF8000" gives 255, 128 and 0,
        // hence 1, about 0.502 and 0; i = 6 is reached only by the nine-character form, and fills
        // alpha.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return "expected \"#RRGGBB\" or \"#RRGGBBAA\"";
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        v = glm::vec4(c[0], c[1], c[2], c[3]);
        return "";
    }
    if (j.is_array() && j.size() == 3) {
        v.w = 1.0f;
        return ReadFloats(j, &v.x, 3, "[r, g, b] or [r, g, b, a]");
    }
    // Anything that is neither a string nor a three-part array ends up here, including wrong
    // kinds, which ReadFloats turns into the error.
    return ReadFloats(j, &v.x, 4, "[x, y, z, w]");
}

std::string Read(const Json& j, glm::quat& v) {
    // The angles go into a temporary, so a failed read leaves the rotation as it was.
    glm::vec3 e;
    std::string err = ReadFloats(j, &e.x, 3, "Euler angles [x, y, z] in degrees");
    if (err.empty()) v = QuatFromEuler(e);
    return err;
}

std::string Positive(const float& v) {
    // Written as "above 0 or error" so that NaN, which fails every comparison, is refused too.
    return v > 0.0f ? "" : "expected a value above 0, got " + ToText(v);
}
std::string Positive(const glm::vec3& v) {
    return v.x > 0.0f && v.y > 0.0f && v.z > 0.0f ? "" : "expected every part above 0, got " + Show(v);
}
std::string NotNegative(const float& v) {
    return v >= 0.0f ? "" : "expected 0 or more, got " + ToText(v);
}

std::string Show(bool v) {
    return v ? "true" : "false";
}
std::string Show(int v) {
    return std::to_string(v);
}
std::string Show(float v) {
    return ToText(v);
}
std::string Show(double v) {
    return ToText(v);
}
std::string Show(const std::string& v) {
    return v;
}
// Appending piece by piece: GCC 12 reports a false overlap (-Wrestrict) for "(" + string + ... at -O3.
static std::string Tuple(const float* v, int n) {
    std::string s = "(";
    for (int i = 0; i < n; ++i) {
        if (i) s.append(", ");
        s.append(ToText(v[i]));
    }
    s.push_back(')');
    return s;
}
std::string Show(const glm::vec2& v) {
    return Tuple(&v.x, 2);
}
std::string Show(const glm::vec3& v) {
    return Tuple(&v.x, 3);
}
std::string Show(const glm::vec4& v) {
    return Tuple(&v.x, 4);
}
// Shown as Euler degrees, the form Read takes, but wrapped into [0, 360): a yaw entered as -90 is
// shown as 270.
std::string Show(const glm::quat& v) {
    return Show(EulerFromQuat(v));
}

bool IsNull(const Json& j) {
    return j.is_null();
}
bool IsString(const Json& j) {
    return j.is_string();
}
bool IsArray(const Json& j) {
    return j.is_array();
}
bool IsObject(const Json& j) {
    return j.is_object();
}
// The result points into j, so it is valid only while j lives and is not changed. A missing key
// gives nullptr, whereas a key holding null gives a pointer to that null value.
const Json* Member(const Json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}
std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> keys;
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it)
            keys.push_back(it.key());
    return keys;
}
// A value of another kind also yields an empty string; use IsString first where the difference
// matters.
std::string AsString(const Json& j) {
    return j.is_string() ? j.get<std::string>() : std::string();
}
size_t ArraySize(const Json& j) {
    return j.is_array() ? j.size() : 0;
}
// Throws if j is not an array or i is past its end. Looping up to ArraySize avoids both, as that
// is 0 for other kinds.
const Json& ArrayAt(const Json& j, size_t i) {
    return j.at(i);
}

}  // namespace fl::field_io
