/*
 * Keeps a fixed table of temporary file names that a signal handler can walk without locks or
 * allocation. RegisterTemporaryFile claims a slot and publishes its path, and ForgetTemporaryFile
 * releases it. The handler unlinks the published paths, then lets the signal end the process.
 */
#include "temporary_files.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace korvelin::cli {

namespace {

// One slot per job at a time; the signal handler reads them without locks.
// Constant-initialised, so that the untouched slots cost no memory.
struct Slot {
    // Claims the slot before Path is written, so two threads cannot fill the same one.
    std::atomic<bool> Used{false};
    std::atomic<bool> Live{false};  // Path is complete
    char Path[PATH_MAX];
};
constinit std::array<Slot, 1040> Slots{};

extern "C" void RemoveAndEnd(int signal) {
    for (Slot& slot : Slots)
        if (slot.Live.load(std::memory_order_acquire)) ::unlink(slot.Path);
    // The signal is blocked while its handler runs, so the raise takes effect with the default
    // action once the handler returns.
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

constexpr int kRemovingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

sigset_t RemovingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kRemovingSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

void RemoveTemporaryFilesOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    action.sa_mask = RemovingSignals();
    for (int signal : kRemovingSignals) ::sigaction(signal, &action, nullptr);
}

SignalsHeldBack::SignalsHeldBack() {
    const sigset_t held = RemovingSignals();
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeldBack::~SignalsHeldBack() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

int RegisterTemporaryFile(const std::string& path) {
    // A path of PATH_MAX characters would leave no room for the terminating NUL.
    if (path.size() >= PATH_MAX) return -1;
    for (std::size_t i = 0; i < Slots.size(); ++i) {
        bool expected = false;
        if (!Slots[i].Used.compare_exchange_strong(expected, true)) continue;
        std::memcpy(Slots[i].Path, path.c_str(), path.size() + 1);
        Slots[i].Live.store(true, std::memory_order_release);
        return int(i);
    }
    return -1;
}

void ForgetTemporaryFile(int slot) {
    if (slot < 0) return;
    // Live is cleared before Used, or a new owner could be writing Path while the handler still
    // took it as complete.
    Slots[std::size_t(slot)].Live.store(false, std::memory_order_release);
    Slots[std::size_t(slot)].Used.store(false, std::memory_order_release);
}

}  // namespace korvelin::cli
