#pragma once
// Values in their default text form, as log lines and labels show them: integers in decimal, floats in the
// shortest form that reads back to the same value ("1.5", "0.1", "3").
#include <string>
#include <string_view>

namespace fl {

std::string ToText(float value);
std::string ToText(double value);
std::string ToText(int value);
std::string ToText(bool value);
std::string_view Trim(std::string_view text);

}  // namespace fl
