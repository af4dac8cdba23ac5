#include "support/settings.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/platform.h"
#include "support/support_internal.h"

namespace {

// The settings file under the home folder, by the platform's custom.
#ifdef __APPLE__
const char *const home_folders[] = {"/Library", "/Library/Application Support",
                                    "/Library/Application Support/Tagmint"};
const char home_settings[] = "/Library/Application Support/Tagmint/settings.txt";
#else
const char *const home_folders[] = {"/.config", "/.config/tagmint"};
const char home_settings[] = "/.config/tagmint/settings.txt";
#endif

class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tagmint-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/settings.txt";
        save("TAGMINT_SETTINGS");
        save("HOME");
        save("XDG_CONFIG_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        fopen_substitute(nullptr);
        for (auto &[name, value] : env_) {
            if (value.first) setenv(name.c_str(), value.second.c_str(), 1);
            else unsetenv(name.c_str());
        }
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    void save(const char *name) {
        const char *v = std::getenv(name);
        env_.push_back({name, {v != nullptr, v ? v : ""}});
    }
    static void put(const std::string &path, const std::string &content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string slurp(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        DIR *d = opendir(dir_.c_str());
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
        return names;
    }

    std::string dir_, path_;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> env_;
};

TEST_F(Settings, PathFromEnvironment) {
    char buf[2048];
    setenv("HOME", "/home/u", 1);
    setenv("TAGMINT_SETTINGS", "/etc/x.txt", 1);
    ASSERT_EQ(lbl_settings_path(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "/etc/x.txt");

    const std::string home_default = std::string("/home/u") + home_settings;
    const char *fallback = home_default.c_str();
    for (std::string ignored : {std::string(), std::string(1500, 'a'), std::string(1024, 'b')}) {
        setenv("TAGMINT_SETTINGS", ignored.c_str(), 1);
        ASSERT_EQ(lbl_settings_path(buf, sizeof buf), 0);
        EXPECT_STREQ(buf, fallback);
    }
    setenv("TAGMINT_SETTINGS", std::string(1023, 'c').c_str(), 1);
    ASSERT_EQ(lbl_settings_path(buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), std::string(1023, 'c'));
    EXPECT_EQ(lbl_settings_path(buf, 1023), -1);  // does not fit with its NUL

    unsetenv("TAGMINT_SETTINGS");
    EXPECT_EQ(lbl_settings_path(buf, 20), -1);
    setenv("HOME", "", 1);
    EXPECT_EQ(lbl_settings_path(buf, sizeof buf), -1);
    unsetenv("HOME");
    EXPECT_EQ(lbl_settings_path(buf, sizeof buf), -1);
    EXPECT_EQ(lbl_settings_path(nullptr, 10), -1);
}

#ifndef __APPLE__
// XDG_CONFIG_HOME moves the file when it is an absolute path; an empty or
// relative one is invalid by the XDG rules and the home default applies.
// TAGMINT_SETTINGS still wins over it.
TEST_F(Settings, PathFollowsXdgConfigHome) {
    char buf[2048];
    setenv("HOME", "/home/u", 1);
    unsetenv("TAGMINT_SETTINGS");
    const struct {
        const char *xdg;
        const char *path;
    } cases[] = {
        {"/srv/conf", "/srv/conf/tagmint/settings.txt"},
        {"", "/home/u/.config/tagmint/settings.txt"},
        {"conf", "/home/u/.config/tagmint/settings.txt"},
    };
    for (const auto &c : cases) {
        setenv("XDG_CONFIG_HOME", c.xdg, 1);
        ASSERT_EQ(lbl_settings_path(buf, sizeof buf), 0) << c.xdg;
        EXPECT_STREQ(buf, c.path) << c.xdg;
    }
    setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
    unsetenv("HOME");
    ASSERT_EQ(lbl_settings_path(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "/srv/conf/tagmint/settings.txt");
    setenv("TAGMINT_SETTINGS", "/etc/x.txt", 1);
    ASSERT_EQ(lbl_settings_path(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "/etc/x.txt");
}
#endif

TEST_F(Settings, Getenv) {
    char buf[8];
    setenv("TAGMINT_TEST_VAR", "1234567", 1);
    EXPECT_EQ(lbl_getenv("TAGMINT_TEST_VAR", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "1234567");
    setenv("TAGMINT_TEST_VAR", "12345678", 1);
    EXPECT_EQ(lbl_getenv("TAGMINT_TEST_VAR", buf, sizeof buf), -1);
    setenv("TAGMINT_TEST_VAR", "", 1);
    EXPECT_EQ(lbl_getenv("TAGMINT_TEST_VAR", buf, sizeof buf), -1);
    unsetenv("TAGMINT_TEST_VAR");
    EXPECT_EQ(lbl_getenv("TAGMINT_TEST_VAR", buf, sizeof buf), -1);
}

TEST_F(Settings, DefaultLocationCreatesPrivateFolders) {
    setenv("HOME", dir_.c_str(), 1);
    unsetenv("TAGMINT_SETTINGS");
    char path[1024];
    ASSERT_EQ(lbl_settings_path(path, sizeof path), 0);
    mode_t old = umask(022);
    Status st = lbl_settings_set(path, "printer", "zebra-zd230");
    umask(old);
    ASSERT_EQ(st, st_ok);
    for (const char *sub : home_folders) {
        struct stat s;
        ASSERT_EQ(stat((dir_ + sub).c_str(), &s), 0) << sub;
        EXPECT_TRUE(S_ISDIR(s.st_mode));
        EXPECT_EQ(s.st_mode & 0777, 0700u) << sub;
    }
    EXPECT_EQ(slurp(path), "printer=zebra-zd230\n");
}

TEST_F(Settings, GetFindsTheKeysLine) {
    put(path_, "printer=Zebra\r\nsize=2x1\n size=1x2\nlayout = price\nlong=abcdefghij");
    char buf[6];
    struct Case {
        const char *key;
        int result;
        const char *value;
    } cases[] = {
        {"printer", 0, "Zebra"},  // without the carriage return
        {"printers", -1, ""},     {"size", 0, "2x1"},    {"Size", -1, ""},
        {"layout", -1, ""},       {"long", 0, "abcde"},  // cut to size - 1
        {"", -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        std::strcpy(buf, "junk");
        EXPECT_EQ(lbl_settings_get(path_.c_str(), c.key, buf, sizeof buf), c.result);
        EXPECT_STREQ(buf, c.value);
    }
    // A missing path or key still leaves the buffer empty.
    std::strcpy(buf, "junk");
    EXPECT_EQ(lbl_settings_get(path_.c_str(), nullptr, buf, sizeof buf), -1);
    EXPECT_STREQ(buf, "");
    std::strcpy(buf, "junk");
    EXPECT_EQ(lbl_settings_get(nullptr, "size", buf, sizeof buf), -1);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(lbl_settings_get(path_.c_str(), "size", buf, 0), -1);
    EXPECT_EQ(lbl_settings_get((dir_ + "/missing").c_str(), "size", buf, sizeof buf), -1);
    put(path_, "");
    EXPECT_EQ(lbl_settings_get(path_.c_str(), "size", buf, sizeof buf), -1);
    // Only the first 16383 bytes are read.
    put(path_, std::string(16382, '#') + "\nk=v\n");
    EXPECT_EQ(lbl_settings_get(path_.c_str(), "k", buf, sizeof buf), -1);
    put(path_, std::string(16378, '#') + "\nk=v\n");
    EXPECT_EQ(lbl_settings_get(path_.c_str(), "k", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "v");
}

TEST_F(Settings, SetMovesTheKeyToTheEndAndDropsEmptyLines) {
    put(path_, "printer=Z\nsize=2x1\n\nlayout=price\r\nsize=9x9");
    ASSERT_EQ(lbl_settings_set(path_.c_str(), "size", "1x2"), st_ok);
    EXPECT_EQ(slurp(path_), "printer=Z\nlayout=price\r\nsize=1x2\n");
    ASSERT_EQ(lbl_settings_set(path_.c_str(), "empty", ""), st_ok);
    char buf[16];
    EXPECT_EQ(lbl_settings_get(path_.c_str(), "empty", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");

    // Refusals leave the file as it was.
    std::string before = slurp(path_);
    EXPECT_EQ(lbl_settings_set(path_.c_str(), "a=b", "x"), st_invalid);
    EXPECT_EQ(lbl_settings_set(path_.c_str(), "a\r", "x"), st_invalid);
    EXPECT_EQ(lbl_settings_set(path_.c_str(), "a", "x\ny"), st_invalid);
    EXPECT_EQ(lbl_settings_set(path_.c_str(), "a", "x\r"), st_invalid);
    EXPECT_EQ(lbl_settings_set(path_.c_str(), "a", std::string(16384, 'v').c_str()), st_invalid);
    EXPECT_EQ(lbl_settings_set(nullptr, "a", "x"), st_invalid);
    EXPECT_EQ(lbl_settings_set(path_.c_str(), "a", nullptr), st_invalid);
    EXPECT_EQ(slurp(path_), before);

    std::string fresh = dir_ + "/new/sub/settings.txt";
    ASSERT_EQ(lbl_settings_set(fresh.c_str(), "printer", "tsc"), st_ok);
    EXPECT_EQ(slurp(fresh), "printer=tsc\n");
}

TEST_F(Settings, LinesBeyondTheWorkAreaAreDropped) {
    // A full 16383-byte file whose last line has no line feed: with its line
    // feed that line no longer fits, and it is dropped.
    std::string first = "a=" + std::string(16000, 'x') + "\n";
    put(path_, first + "b=" + std::string(16383 - first.size() - 2, 'y'));
    ASSERT_EQ(lbl_settings_set(path_.c_str(), "d", "w"), st_ok);
    EXPECT_TRUE(slurp(path_) == first + "d=w\n");
}

TEST_F(Settings, ReplacesTheRealFileKeepingItsPermissions) {
    put(path_, "printer=Z\n");
    ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
    std::string link = dir_ + "/link.txt";
    ASSERT_EQ(symlink("settings.txt", link.c_str()), 0);
    ASSERT_EQ(lbl_settings_set(link.c_str(), "size", "2x1"), st_ok);

    struct stat s;
    ASSERT_EQ(lstat(link.c_str(), &s), 0);
    EXPECT_TRUE(S_ISLNK(s.st_mode));  // the link still names the file
    ASSERT_EQ(stat(path_.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0640u);
    EXPECT_EQ(slurp(path_), "printer=Z\nsize=2x1\n");
    EXPECT_EQ(entries().size(), 2u);  // no temporary file left

    // A link to a file that does not exist yet creates it.
    std::string dangling = dir_ + "/dangling.txt";
    ASSERT_EQ(symlink((dir_ + "/later.txt").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(lbl_settings_set(dangling.c_str(), "k", "v"), st_ok);
    EXPECT_EQ(slurp(dir_ + "/later.txt"), "k=v\n");
}

// The temporary file is created on disk but writes to the stream fail.
FILE *failing_temp(const char *path, const char *mode) {
    if (std::string(mode) != "wbx") return std::fopen(path, mode);
    FILE *real = std::fopen(path, mode);
    if (!real) return nullptr;
    std::fclose(real);
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    close(fds[0]);
    return fdopen(fds[1], "wb");
}

FILE *no_temp(const char *path, const char *mode) {
    if (std::string(mode) == "wbx") return nullptr;
    return std::fopen(path, mode);
}

TEST_F(Settings, FailedWriteKeepsTheOldSettings) {
    std::signal(SIGPIPE, SIG_IGN);
    put(path_, "printer=Z\n");
    fopen_substitute(failing_temp);
    EXPECT_EQ(lbl_settings_set(path_.c_str(), "size", "2x1"), st_io);
    fopen_substitute(nullptr);
    EXPECT_EQ(slurp(path_), "printer=Z\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.txt"});

    // A target that cannot be replaced (a folder): the temporary file goes.
    std::string folder = dir_ + "/folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    put(folder + "/inside", "x");
    EXPECT_EQ(lbl_settings_set(folder.c_str(), "size", "2x1"), st_io);
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(Settings, WithoutATemporaryFileItWritesInPlace) {
    put(path_, "printer=Z\n");
    fopen_substitute(no_temp);
    EXPECT_EQ(lbl_settings_set(path_.c_str(), "size", "2x1"), st_ok);
    fopen_substitute(nullptr);
    EXPECT_EQ(slurp(path_), "printer=Z\nsize=2x1\n");
}

}  // namespace
