#include "platform/core/StdCompat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fl::compat {
namespace {

bool ReadsBack(const char* text, double value, bool asFloat) {
    // A float is compared at its own precision: "0.1" reads back as 0.1f, although the double 0.1
    // is a different number.
    if (asFloat) return std::strtof(text, nullptr) == static_cast<float>(value);
    return std::strtod(text, nullptr) == value;
}

// Writes the whole text or none of it, without a terminating zero.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
    if (last - first < static_cast<std::ptrdiff_t>(text.size())) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// The shortest digits that read back as `value` (positive, finite, not zero) and the power of ten of the
// first. printf rounds correctly, so the first digit count that reads back gives the nearest such digits.
void ShortestDigits(double value, bool asFloat, std::string& digits, int& exponent) {
    // Nine significant digits identify any float and 17 any double, so the loop ends with a text
    // that reads back.
    const int most = asFloat ? 9 : 17;
    char text[40];
    for (int count = 1; count <= most; ++count) {
        std::snprintf(text, sizeof text, "%.*e", count - 1, value);
        if (ReadsBack(text, value, asFloat)) break;
    }
    // For 12.5 the text is 1.25e+01, which gives the digits 125 and the exponent 1.
    const char* e = std::strchr(text, 'e');
    exponent = std::atoi(e + 1);
    digits.clear();
    for (const char* c = text; c < e; ++c)
        if (*c != '.') digits += *c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

std::string WholeNumber(double value) {
    // The largest double has 309 digits before the point, so 320 characters hold any finite value.
    char text[320];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* SkipDigits(const char* p, const char* last) {
    while (p < last && IsDigit(*p))
        ++p;
    return p;
}

// Case-insensitive: does [p, last) start with `word`?
bool StartsWith(const char* p, const char* last, const char* word) {
    // Setting bit 0x20 turns an ASCII capital into lower case, so word must be given in lower
    // case.
    for (; *word; ++word, ++p)
        if (p == last || (*p | 0x20) != *word) return false;
    return true;
}

}  // namespace

std::to_chars_result ShortestToChars(char* first, char* last, double value, bool asFloat) {
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss, so -0.0
    // gives "-0".
    std::string text = std::signbit(value) ? "-" : "";
    value = std::fabs(value);
    if (std::isnan(value)) return Put(first, last, text + "nan");
    if (std::isinf(value)) return Put(first, last, text + "inf");
    if (value == 0) return Put(first, last, text + "0");
    std::string digits;
    int exponent = 0;
    ShortestDigits(value, asFloat, digits, exponent);
    const int count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += power;

    std::string fixed;
    // The exponent places the point: digits 123 with exponent -3 give 0.00123, and 125 with
    // exponent 1 give 12.5. A whole number is printed from the value, since padding with zeros
    // could change it: the float 123456792 has the shortest digits 12345679, which would pad to
    // 123456790.
    if (exponent < 0)
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    else if (count <= exponent + 1)
        fixed = WholeNumber(value);  // all its digits, exactly, as printf's %.0f writes a whole number
    else
        fixed = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
                digits.substr(static_cast<size_t>(exponent) + 1);
    // 10000 ties with 1e+04 at five characters and stays fixed; 100000 loses to 1e+05.
    return Put(first, last, text + (fixed.size() <= scientific.size() ? fixed : scientific));
}

std::from_chars_result GeneralFromChars(const char* first, const char* last, double& value, bool asFloat) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    const char* digitsStart = p;
    p = SkipDigits(p, last);
    bool anyDigit = p != digitsStart;
    if (p < last && *p == '.') {
        const char* fraction = p + 1;
        const char* end = SkipDigits(fraction, last);
        // A point counts only with a digit on at least one side, so "5." and ".5" are taken and
        // "." is not.
        if (anyDigit || end != fraction) {
            anyDigit = true;
            p = end;
        }
    }
    if (!anyDigit) {
        // The words strtod would also take, and nothing after them.
        const char* word = p;
        // The longer word is tried first, or "infinity" would be consumed only up to its third
        // letter.
        if (StartsWith(word, last, "infinity"))
            p = word + 8;
        else if (StartsWith(word, last, "inf") || StartsWith(word, last, "nan"))
            p = word + 3;
        else
            return {first, std::errc::invalid_argument};
    } else if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        // An exponent without digits is left unread: "2e+" gives 2, and the result points at the
        // "e".
        if (q < last && IsDigit(*q)) p = SkipDigits(q, last);
    }
    // The copy has the terminating zero that strtod needs and ends where the scan above stopped,
    // so "0x10" is read as 0.
    const std::string text(first, p);
    // strtod sets errno on an error but does not clear it on success.
    errno = 0;
    const double read = asFloat ? std::strtof(text.c_str(), nullptr) : std::strtod(text.c_str(), nullptr);
    // ERANGE can also come with a subnormal result, which is kept; only overflow to infinity and
    // underflow to zero fail, and they leave value untouched.
    if (errno == ERANGE && (std::isinf(read) || read == 0)) return {p, std::errc::result_out_of_range};
    value = read;
    return {p, std::errc()};
}

}  // namespace fl::compat
