/*
 * Splits text into fields at any of the delimiter characters, keeping the empty fields between
 * adjacent delimiters and after a trailing one.
 */
#include "SplitString.h"

std::vector<std::string> SplitString(std::string_view text, std::string_view delimiters)
{
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    std::size_t p = 0;
    for (;;) {
        const std::size_t d = text.find_first_of(delimiters, p);
        if (d == std::string_view::npos) {
            parts.emplace_back(text.substr(p));
            return parts;
        }
        parts.emplace_back(text.substr(p, d - p));
        // For "a," p becomes 2, equal to the size, so the next search finds nothing and substr(2)
        // adds the empty last field.
        p = d + 1;
    }
}
