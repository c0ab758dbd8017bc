#include "ProcessGuards.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace korvelin::app {

namespace {

// Fixed buffers: the handler may use nothing that allocates or locks.
constexpr std::size_t kMaxPath = 4096;
char RemovedFile[kMaxPath];
char RemovedDirectory[kMaxPath];

void CopyPath(char (&into)[kMaxPath], const std::string& path) {
    into[0] = '\0';
    if (path.size() < kMaxPath) std::memcpy(into, path.c_str(), path.size() + 1);
}

void RemoveAndEnd(int signal) {
    if (RemovedFile[0] != '\0') ::unlink(RemovedFile);
    if (RemovedDirectory[0] != '\0') ::rmdir(RemovedDirectory);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void RemoveOnSignal(const std::string& file, const std::string& directory) {
    CopyPath(RemovedFile, file);
    CopyPath(RemovedDirectory, directory);
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        // A signal the process was started to ignore stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace korvelin::app
