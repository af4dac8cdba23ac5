// Scratch files of a test program: named after the program and its process
// in the build tree's test folder, and removed when the program ends, so
// two builds or two runs never share one and nothing is left behind.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// The paths removed when the test program ends.
inline std::vector<std::string> &scratch_files() {
    static std::vector<std::string> paths;
    return paths;
}

struct RemoveScratchFiles : testing::Environment {
    void TearDown() override {
        for (const std::string &p : scratch_files()) std::remove(p.c_str());
    }
};
inline testing::Environment *const remove_scratch_files =
    testing::AddGlobalTestEnvironment(new RemoveScratchFiles);

// "TEMPDIR/PREFIXPID_NAME"; not removed at the end unless registered.
inline std::string scratch_name(const std::string &prefix, const std::string &name) {
    return testing::TempDir() + prefix + std::to_string(getpid()) + "_" + name;
}

// The same path, removed when the program ends.
inline std::string scratch_path(const std::string &prefix, const std::string &name) {
    std::string path = scratch_name(prefix, name);
    scratch_files().push_back(path);
    return path;
}

// A file holding text, removed when the program ends.
inline std::string scratch_write(const std::string &prefix, const std::string &name, const std::string &text) {
    std::string path = scratch_path(prefix, name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
