#pragma once
// A table's case as ctest shows it: the text the case prints as, spelled in the
// letters, digits and underscores a test's name may hold, so that no raw byte
// (a quote, a line end, a '<') reaches the name and each case still reads as itself.

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>

namespace casename {

struct Spelling {
    char c;
    const char* word;
};
// Brackets say nothing in a name; ',' and '-' depend on what stands beside them.
inline constexpr Spelling spellings[] = {
    {' ', "_"},  {':', "_"},  {'|', "_"},     {'_', "_"},   {'.', "p"},   {'+', "Plus"},
    {'<', "Lt"}, {'>', "Gt"}, {'"', "Quote"}, {'\n', "Lf"}, {'\r', "Cr"}, {'\t', "Tab"},
    {'(', ""},   {')', ""},   {'[', ""},      {']', ""},    {'{', ""},    {'}', ""},
};

inline std::string spelled(std::string_view text)
{
    const bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    if (quoted) text = text.substr(1, text.size() - 2);
    const auto at = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = at(i);
        const auto known = std::find_if(std::begin(spellings), std::end(spellings), [c](const Spelling& s) {
            return static_cast<unsigned char>(s.c) == c;
        });
        if (std::isalnum(c)) {
            name += static_cast<char>(c);
        } else if (known != std::end(spellings)) {
            name += known->word;
        } else if (c == ',') {
            name += at(i + 1) == ' ' ? "" : "Comma";  // ", " between the parts of a case
        } else if (c == '-') {
            // A hyphen inside a word (an option's name) is no sign.
            name += i > 0 && std::isalpha(at(i - 1)) && std::isalpha(at(i + 1)) ? "_" : "Minus";
        } else if (c == 0xC2 && at(i + 1) == 0xB0) {
            name += "deg";  // the degree sign, in UTF-8
            ++i;
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            name += {'x', hex[c >> 4], hex[c & 0xF]};
        }
    }
    if (name.empty()) return "Empty";
    // Digits alone would read as gtest's own case index.
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return (quoted ? "Text" : "N") + name;
    return name;
}

// For INSTANTIATE_TEST_SUITE_P: each case named by what it prints as.
struct Printed {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        return spelled(::testing::PrintToString(info.param));
    }
};

}  // namespace casename
