// Code 128 symbol values read back from module rows, with zint as the
// independent source of the module patterns.
//
// table() learns the 11-module pattern of each symbol value from symbols
// zint draws where the value of every symbol is known without any choice:
// "0001..49" and "5051..99" are start C, then the pairs, check, stop; "1234A" has
// code B (100) after 12 34; "A" starts with start B (104); an SOH first starts
// with start A (103). symbols_of_row() then splits any row into those values,
// so a test compares symbol values without trusting our own width table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cli_run.h"

namespace c128z {

// zint's first module row for a value as '0'/'1', trailing padding bits
// (zint's dump pads to whole bytes) removed; "" when zint fails.
// zint_type: 20 Code 128, 13 EAN-13, 34 UPC-A. With esc, zint reads
// backslash escapes such as \x01.
inline std::string zint_row(int zint_type, const std::string &value, bool esc = false) {
    std::vector<std::string> args = {"--dump", "-b", std::to_string(zint_type)};
    if (esc) args.push_back("--esc");
    args.push_back("-d");
    args.push_back(value);
    const RunResult r = run_program("/usr/bin/zint", args);
    if (r.status != 0) return "";
    std::string bits;
    for (char c : r.out) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c == '\n') break;
        else continue;
        for (int b = 3; b >= 0; b--) bits += (v >> b) & 1 ? '1' : '0';
    }
    return bits;
}

// A Code 128 row without its trailing padding: ends in the stop pattern's bar.
inline std::string trim_row(std::string bits) {
    while (!bits.empty() && bits.back() == '0') bits.pop_back();
    return bits;
}

inline const std::string stop_pattern() { return "1100011101011"; }

inline const std::map<std::string, int> &table() {
    static const std::map<std::string, int> t = [] {
        std::map<std::string, int> m;
        auto learn = [&m](const std::string &row, const std::vector<std::pair<int, int>> &at) {
            for (const auto &[index, value] : at)
                if (row.size() >= static_cast<size_t>(index + 1) * 11) m[row.substr(index * 11, 11)] = value;
        };
        // zint takes at most 160 characters: the pairs in two halves.
        for (int half = 0; half < 2; half++) {
            std::string pairs;
            std::vector<std::pair<int, int>> at = {{0, 105}};
            for (int v = 50 * half; v < 50 * half + 50; v++) {
                pairs += static_cast<char>('0' + v / 10);
                pairs += static_cast<char>('0' + v % 10);
                at.push_back({v - 50 * half + 1, v});
            }
            learn(trim_row(zint_row(20, pairs)), at);
        }
        learn(trim_row(zint_row(20, "1234A")), {{3, 100}});
        learn(trim_row(zint_row(20, "A")), {{0, 104}});
        learn(trim_row(zint_row(20, "\\x01A", true)), {{0, 103}});
        return m;
    }();
    return t;
}

// The symbol values of a Code 128 row (start, data, check; the stop pattern
// is checked and dropped). -1 for a pattern zint was not seen to draw; an
// empty vector when the row is not a whole number of symbols plus a stop.
inline std::vector<int> symbols_of_row(const std::string &bars) {
    const std::string stop = stop_pattern();
    if (bars.size() < stop.size() || (bars.size() - stop.size()) % 11 != 0 ||
        bars.compare(bars.size() - stop.size(), stop.size(), stop) != 0)
        return {};
    std::vector<int> out;
    for (size_t at = 0; at + stop.size() < bars.size(); at += 11) {
        const auto it = table().find(bars.substr(at, 11));
        out.push_back(it == table().end() ? -1 : it->second);
    }
    return out;
}

}  // namespace c128z
