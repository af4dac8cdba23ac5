// ASCII case folding, shared by every place that compares names, headers,
// file extensions or language tags without regard to case. Only A-Z fold;
// every other byte, UTF-8 sequences included, compares as it is.
#pragma once

#include <cstddef>

// The byte with A-Z turned into a-z.
constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr unsigned char ascii_lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// True when a and b are equal once both are folded.
inline bool ascii_same_folded(const char *a, const char *b) {
    for (;; a++, b++) {
        const char x = ascii_lower(*a), y = ascii_lower(*b);
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// True when the n bytes at text, folded, equal the lower-case word (whose
// length is n).
inline bool ascii_equal_folded_n(const char *text, const char *lower_word, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (ascii_lower(text[i]) != lower_word[i]) return false;
    return true;
}
