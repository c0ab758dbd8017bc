#pragma once
// The process's own temporary files, removed when a signal ends it.
#include <csignal>
#include <string>

namespace korvelin::cli {

// SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the registered files, then end
// the process as the signal would have.
void RemoveTemporaryFilesOnSignals();

// A registered file is removed by those signals until it is forgotten.
// Returns the slot; -1 when all slots are taken (the file is then only
// removed by its owner).
int RegisterTemporaryFile(const std::string& path);
void ForgetTemporaryFile(int slot);

// Holds those signals back on this thread while it lives: a file made under
// it and registered before it ends cannot be left behind by a signal that
// arrives in between.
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
