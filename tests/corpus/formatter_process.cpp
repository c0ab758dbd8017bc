/*
 * Starts a program with its standard streams redirected, waits until it ends or the time limit
 * passes, and reports which it was. The redirections must be in place before the spawn, and poll
 * on a pidfd does the timed wait. waitpid then collects the child, also after a kill, so that no
 * zombie stays behind.
 */
#include "formatter_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvelin::corpus {

FormatterRun RunFormatter(const std::string& program, const std::vector<std::string>& args,
                          const std::string& outputPath, int timeoutSeconds,
                          const std::string& errorPath) {
    // The array holds pointers into program and args, which outlive the call, and must end with a
    // null pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errorPath.empty())
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&files, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    FormatterRun run;
    // posix_spawn returns its error number, and the untouched run still says NotStarted.
    if (failed != 0) return run;

    // A pidfd becomes readable when the child ends, so poll gives the limit.
    bool timedOut = false;
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd wait{pidfd, POLLIN, 0};
        int ready;
        do ready = ::poll(&wait, 1, timeoutSeconds * 1000);
        while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            timedOut = true;
            ::kill(pid, SIGKILL);
        }
        ::close(pidfd);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Asked first, because a child killed for the limit would otherwise count as Signalled with
    // SIGKILL.
    if (timedOut) {
        run.How = FormatterRun::TimedOut;
    } else if (WIFEXITED(status)) {
        run.How = FormatterRun::Exited;
        run.Code = WEXITSTATUS(status);
    } else {
        run.How = FormatterRun::Signalled;
        run.Code = WTERMSIG(status);
    }
    return run;
}

}  // namespace korvelin::corpus
