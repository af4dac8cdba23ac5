// Builds small tables for the template, quantity and set-up tests.
#pragma once

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "sheet/sheet_internal.h"
#include "sheet/table.h"

// A table owned by the test: header plus data rows, freed on scope exit.
struct TestTable {
    Table t{};
    TestTable(const std::vector<std::string> &header,
              std::vector<std::vector<std::string>> rows = {}) {
        int32_t columns = static_cast<int32_t>(header.size());
        if (table_init(&t, columns, static_cast<int32_t>(rows.size())) != st_ok) std::abort();
        int32_t c = 0;
        for (const std::string &h : header) t.header[c++] = strdup(h.c_str());
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t i = 0; i < rows[r].size() && i < header.size(); ++i)
                t.cells[r * columns + i] = strdup(rows[r][i].c_str());
        if (table_fill_empty(&t) != st_ok) std::abort();
    }
    ~TestTable() { lbl_table_free(&t); }
    TestTable(const TestTable &) = delete;
    TestTable &operator=(const TestTable &) = delete;
    Table *get() { return &t; }
};

// One column of the given header with one data row per value.
inline std::vector<std::vector<std::string>> column_rows(std::initializer_list<std::string> values) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string &v : values) rows.push_back({v});
    return rows;
}
