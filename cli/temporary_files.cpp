/*
 * Keeps a fixed table of file names and unlinks the live ones when a signal ends the process.
 * RegisterTemporaryFile claims a slot and publishes it; RemoveRegistered walks the table, either
 * on the thread that waits for the signals or, when that thread could not be started, inside a
 * signal handler. SignalsHeldBack is counted under HoldMutex, and the waiting path removes nothing
 * until that count is zero.
 */
#include "temporary_files.h"

#include <array>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace korvelin::cli {

namespace {

// One slot per job at a time; the signal handler reads them without locks.
// Constant-initialised, so that the untouched slots cost no memory.
struct Slot {
    // Claimed by compare-exchange, so two threads registering at once get different slots.
    std::atomic<bool> Used{false};
    std::atomic<bool> Live{false};  // Dir and Path are complete
    int Dir = AT_FDCWD;
    char Path[PATH_MAX];
};
constinit std::array<Slot, 1040> Slots{};

// Takes no lock and allocates nothing, because it may run in a handler. The acquire load pairs
// with the release store in RegisterTemporaryFile: a slot seen live has its whole path.
void RemoveRegistered() {
    for (Slot& slot : Slots)
        if (slot.Live.load(std::memory_order_acquire)) ::unlinkat(slot.Dir, slot.Path, 0);
}

constexpr int kRemovingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

sigset_t RemovingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kRemovingSignals) sigaddset(&set, signal);
    return set;
}

// Ends the process by signal from the calling thread, which the signal
// then reaches unblocked.
[[noreturn]] void EndNow(int signal) {
    // With the handler still installed, raise would enter it again instead of ending the process.
    std::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

extern "C" void RemoveAndEnd(int signal) {
    RemoveRegistered();
    EndNow(signal);
}

// The holds of SignalsHeldBack, which the signal thread waits out; once it
// ends the process, no new hold begins.
std::mutex HoldMutex;
std::condition_variable HoldsEnded;
int Holds = 0;
bool Ending = false;
bool SignalThreadRuns = false;
thread_local int HoldDepth = 0;

void EndAfterHolds(int signal) {
    std::unique_lock lock(HoldMutex);
    // From here no outermost hold begins. A nested one still does, as it returns before looking at
    // Ending; if it waited, its outer hold would never end.
    Ending = true;
    HoldsEnded.wait(lock, [] { return Holds == 0; });
    RemoveRegistered();
    EndNow(signal);
}

void* WaitForSignals(void*) {
    const sigset_t set = RemovingSignals();
    for (;;) {
        int signal = 0;
        if (::sigwait(&set, &signal) == 0) EndAfterHolds(signal);
    }
}

}  // namespace

void RemoveTemporaryFilesOnSignals() {
    // Blocked before the thread is created, which inherits the mask: sigwait needs its signals
    // blocked.
    const sigset_t set = RemovingSignals();
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &set, &previous);
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    SignalThreadRuns = ::pthread_create(&thread, &attributes, WaitForSignals, nullptr) == 0;
    ::pthread_attr_destroy(&attributes);
    if (SignalThreadRuns) return;
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    action.sa_mask = set;
    // Installed before the old mask returns, so a signal pending since the block meets the
    // handler.
    for (int signal : kRemovingSignals) ::sigaction(signal, &action, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void EndBySignal(int signal) {
    // Waits for the caller's own hold too, so call this with none alive.
    if (SignalThreadRuns) EndAfterHolds(signal);
    RemoveRegistered();
    EndNow(signal);
}

SignalsHeldBack::SignalsHeldBack() {
    const sigset_t held = RemovingSignals();
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    if (HoldDepth++ > 0) return;
    std::unique_lock lock(HoldMutex);
    // The process is ending: this thread waits for it.
    HoldsEnded.wait(lock, [] { return !Ending; });
    ++Holds;
}

SignalsHeldBack::~SignalsHeldBack() {
    if (--HoldDepth == 0) {
        std::lock_guard lock(HoldMutex);
        if (--Holds == 0) HoldsEnded.notify_all();
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int RegisterTemporaryFile(const std::string& name, int dir) {
    // Leaves room for the terminating zero.
    if (name.size() >= PATH_MAX) return -1;
    for (std::size_t i = 0; i < Slots.size(); ++i) {
        bool expected = false;
        if (!Slots[i].Used.compare_exchange_strong(expected, true)) continue;
        Slots[i].Dir = dir;
        std::memcpy(Slots[i].Path, name.c_str(), name.size() + 1);
        Slots[i].Live.store(true, std::memory_order_release);
        return int(i);
    }
    return -1;
}

void ForgetTemporaryFile(int slot) {
    if (slot < 0) return;
    // Live goes first: once Used is false another thread may rewrite the path, which must not be
    // read meanwhile.
    Slots[std::size_t(slot)].Live.store(false, std::memory_order_release);
    Slots[std::size_t(slot)].Used.store(false, std::memory_order_release);
}

}  // namespace korvelin::cli
