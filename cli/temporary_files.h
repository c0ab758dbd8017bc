#pragma once
// The process's own temporary files, removed when a signal ends it.
#include <csignal>
#include <fcntl.h>
#include <string>

namespace korvelin::cli {

// From here on SIGINT, SIGTERM, SIGHUP and SIGPIPE are blocked on every
// thread (threads started later inherit the mask) and one thread of their
// own waits for them: it removes the registered files, then ends the process
// as the signal would have. Call before any other thread starts. When that
// thread cannot be started, a handler does the same on whichever thread the
// signal reaches.
void RemoveTemporaryFilesOnSignals();

// A registered file is removed by those signals until it is forgotten; dir
// is the descriptor name is relative to (AT_FDCWD: the working directory),
// which stays open while the file is registered. Returns the slot; -1 when
// all slots are taken (the file is then only removed by its owner).
int RegisterTemporaryFile(const std::string& name, int dir = AT_FDCWD);
void ForgetTemporaryFile(int slot);

// Removes the registered files and ends the process by signal: what the
// signals do, for a failure seen as an error (EPIPE from a write).
[[noreturn]] void EndBySignal(int signal);

// While one lives, the handling of those signals waits: a file made under
// it and registered before it ends cannot be left behind, and a file being
// rewritten in place is whole again before the process ends. Nests.
class SignalsHeldBack {
public:
    SignalsHeldBack();
    ~SignalsHeldBack();
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

private:
    sigset_t previous_;
};

}  // namespace korvelin::cli
