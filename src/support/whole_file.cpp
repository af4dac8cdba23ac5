// Writing an output file whole or not at all: the content goes to a fresh
// file beside the real target and is renamed over it only once written.
// Devices, links to files not made yet and folders that take no new file
// are written in place, as there is no other way to write them.
#include "support/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/platform.h"

namespace {

// Temporary files being written, removed when Ctrl-C or SIGTERM ends the
// program half way (a job file can be a hundred megabytes). The handler may
// only make async-signal-safe calls, so each temporary's name waits in a
// fixed slot: the writer copies the name in while the slot is closed, then
// opens it; the handler unlinks the names of open slots. A SIGKILL cannot be
// caught and may still leave a file.
constexpr int kTempSlots = 8;
constexpr size_t kTempPathSize = 4096;
struct TempSlot {
    std::atomic<int> state{0};  // 0 free, 1 taken (name being written), 2 holds a file to remove
    char path[kTempPathSize];
};
TempSlot temp_slots[kTempSlots];
std::atomic<bool> handlers_installed{false};
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

extern "C" void remove_temps_and_reraise(int signal) {
    const int saved = errno;
    for (TempSlot &slot : temp_slots) {
        if (slot.state.load(std::memory_order_acquire) == 2) unlink(slot.path);
    }
    // The default action for the signal, taken once this handler returns
    // (the signal is blocked until then): the program ends as it would have.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(signal, &dfl, nullptr);
    raise(signal);
    errno = saved;
}

// Installs the handler once, for each signal whose action is still the
// default; a signal the program ignores or handles itself is left alone.
void install_cleanup_handlers() {
    if (handlers_installed.exchange(true)) return;
    for (int signal : kCleanupSignals) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction act {};
        act.sa_handler = remove_temps_and_reraise;
        sigemptyset(&act.sa_mask);
        act.sa_flags = SA_RESTART;
        sigaction(signal, &act, nullptr);
    }
}

// A slot holding path, or -1 when the name is too long or every slot is in
// use (the file is then written without the clean-up).
int remember_temp(const std::string &path) {
    if (path.size() >= kTempPathSize) return -1;
    install_cleanup_handlers();
    for (int i = 0; i < kTempSlots; ++i) {
        int expected = 0;
        if (!temp_slots[i].state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) continue;
        std::memcpy(temp_slots[i].path, path.c_str(), path.size() + 1);
        temp_slots[i].state.store(2, std::memory_order_release);
        return i;
    }
    return -1;
}

void forget_temp(int slot) {
    if (slot >= 0) temp_slots[slot].state.store(0, std::memory_order_release);
}

// The writer's failure, with EIO standing in when it left errno at 0.
Status finish(Status st) {
    if (st != st_ok && errno == 0) errno = EIO;
    return st;
}

Status in_place(const char *path, FileWriter write, const void *context) {
    errno = 0;
    return finish(write(path, context));
}

}  // namespace

Status lbl_file_write_whole(const char *path, FileWriter write, const void *context) {
    if (!path || !write) {
        errno = EINVAL;
        return st_invalid;
    }
    if (!path[0]) {
        errno = ENOENT;  // as fopen says of an empty name
        return st_io;
    }
    struct stat old {};
    const bool exists = stat(path, &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return in_place(path, write, context);

    std::string target = path;
    if (exists) {
        // Opening with "wb" would refuse a file its owner may not write.
        if (access(path, W_OK) != 0) return st_io;
        // Beside the real file, so that the rename replaces it, not a link.
        char *real = realpath(path, nullptr);
        if (!real) return st_io;
        target = real;
        std::free(real);
    } else {
        struct stat link {};
        // A link to a file not made yet: writing through it creates that file.
        if (lstat(path, &link) == 0) return in_place(path, write, context);
    }

    std::string temp;
    std::FILE *f = nullptr;
    int slot = -1;
    for (int attempt = 0; attempt < 8 && !f; ++attempt) {
        temp = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        errno = 0;
        // Remembered before it is made, so that no moment leaves it behind.
        slot = remember_temp(temp);
        f = lbl_fopen(temp.c_str(), "wbx");
        const int error = errno;
        if (!f) forget_temp(slot);
        errno = error;
        if (!f && errno != EEXIST) break;
    }
    if (!f) {
        // A file that exists in a folder that takes no new file is still
        // writable where it is.
        if (exists) return in_place(path, write, context);
        if (errno == 0) errno = EIO;
        return st_io;
    }
    std::fclose(f);

    errno = 0;
    Status st = write(temp.c_str(), context);
    if (st == st_ok && exists && chmod(temp.c_str(), old.st_mode & 07777) != 0) st = st_io;
    if (st == st_ok && std::rename(temp.c_str(), target.c_str()) != 0) st = st_io;
    if (st == st_ok) {
        forget_temp(slot);
        return st_ok;
    }
    const int reason = errno != 0 ? errno : EIO;
    std::remove(temp.c_str());
    forget_temp(slot);
    errno = reason;
    return st;
}
