#pragma once
// Which value a stored setting that only ever gets better keeps: records and levels reached are written as
// the better of the value held and the one in the file, so no writer can make them worse.
namespace fl {

enum class PrefsKeep { Highest, Lowest };

}  // namespace fl
