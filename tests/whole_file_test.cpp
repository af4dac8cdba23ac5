// Writing a file whole, interrupted: the fresh file beside the target is
// removed when SIGINT, SIGTERM or SIGHUP ends the program mid-write.
#include "support/whole_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cupsd_harness.h"
#include "support/platform.h"

namespace {

std::vector<std::string> entries(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (const dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

constexpr size_t kWritten = 4 << 20;

// Writes 4 MiB to the fresh file, tells the test through the pipe whose
// write end is *context, and waits to be interrupted.
Status write_then_wait(const char *path, const void *context) {
    std::FILE *f = lbl_fopen(path, "wb");
    if (!f) return st_io;
    const std::string block(kWritten, 'Z');
    std::fwrite(block.data(), 1, block.size(), f);
    std::fflush(f);
    const int ready = *static_cast<const int *>(context);
    (void)!write(ready, "w", 1);
    for (;;) pause();
}

TEST(WholeFile, AnInterruptedWriteLeavesNoTemporaryFile) {
    const struct {
        int signal;
        bool old_file;
    } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.old_file ? ", over an old file" : ""));
        const std::string folder = testing::TempDir() + "whole_" + std::to_string(getpid());
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        const std::string target = folder + "/job.zpl";
        if (c.old_file) {
            ASSERT_TRUE(cupsd_harness::write_file(target, "old job"));
        }
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            lbl_file_write_whole(target.c_str(), write_then_wait, &ready[1]);
            _exit(0);
        }
        close(ready[1]);
        pollfd p = {ready[0], POLLIN, 0};
        char byte = 0;
        const bool wrote = poll(&p, 1, 20000) == 1 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        // Mid-write: the fresh file is there, beside the target.
        const std::string temp = target + ".tmp" + std::to_string(pid) + "-0";
        struct stat st {};
        EXPECT_TRUE(wrote);
        EXPECT_EQ(stat(temp.c_str(), &st), 0);
        EXPECT_EQ(static_cast<size_t>(st.st_size), kWritten);
        kill(pid, c.signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The program ended by the signal, as it would have without the
        // clean-up, and only the old file (if any) is left.
        EXPECT_TRUE(WIFSIGNALED(status));
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), c.signal);
        }
        EXPECT_EQ(entries(folder), c.old_file ? std::vector<std::string>{"job.zpl"} : std::vector<std::string>{});
        if (c.old_file) {
            EXPECT_EQ(cupsd_harness::read_file(target), "old job");
        }
        std::remove(target.c_str());
        std::remove(temp.c_str());
        rmdir(folder.c_str());
    }
}

// A program that ignores a signal keeps ignoring it: the clean-up takes
// only signals whose action is the default.
TEST(WholeFile, AnIgnoredSignalStaysIgnored) {
    const std::string folder = testing::TempDir() + "whole_ign_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string target = folder + "/job.zpl";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        signal(SIGTERM, SIG_IGN);
        lbl_file_write_whole(target.c_str(), write_then_wait, &ready[1]);
        _exit(0);
    }
    close(ready[1]);
    pollfd p = {ready[0], POLLIN, 0};
    char byte = 0;
    EXPECT_TRUE(poll(&p, 1, 20000) == 1 && read(ready[0], &byte, 1) == 1);
    close(ready[0]);
    kill(pid, SIGTERM);
    usleep(200000);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0);  // still running
    // A SIGKILL cannot be caught: the fresh file stays, as documented.
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string temp = target + ".tmp" + std::to_string(pid) + "-0";
    EXPECT_EQ(entries(folder), std::vector<std::string>{"job.zpl.tmp" + std::to_string(pid) + "-0"});
    std::remove(temp.c_str());
    rmdir(folder.c_str());
}

}  // namespace
