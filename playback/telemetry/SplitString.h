#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits text at every occurrence of any of the delimiter characters. Empty fields are kept
// ("a,,b" gives "a", "", "b"; "a," gives "a", ""); an empty text gives no fields at all.
std::vector<std::string> SplitString(std::string_view text, std::string_view delimiters);
