/*
 * Runs a program with its standard streams tied to three temporary files. The input is written
 * before the fork, the child opens the files by name and becomes the program, and the parent waits
 * before it reads both outputs back. With files in place of pipes, a child that writes a lot does
 * not block on a full pipe, so the parent need not read while it runs.
 */
#include "run_process.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace korvelin::cli::testing {

namespace {

std::string TempFile(const std::string& content) {
    // mkstemp writes the final name over the X's, so this must be a writable array.
    char name[] = "/tmp/korvelin-process-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    if (!content.empty() && ::write(fd, content.data(), content.size()) != ssize_t(content.size()))
        throw std::runtime_error("cannot write a temporary file");
    ::close(fd);
    return name;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::string& workingDir) {
    const std::string in = TempFile(input), out = TempFile({}), err = TempFile({});
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Changing directory first means that a relative program path is looked up from
        // workingDir; the temporary files have absolute names and still open. _exit skips the exit
        // handlers and buffered output copied from the parent.
        if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0) ::_exit(126);
        ::dup2(::open(in.c_str(), O_RDONLY), 0);
        ::dup2(::open(out.c_str(), O_WRONLY), 1);
        ::dup2(::open(err.c_str(), O_WRONLY), 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProcessResult result;
    // A child ended by a signal gives -1, which cannot be confused with an exit status of 0 to
    // 255.
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = Slurp(out);
    result.Err = Slurp(err);
    ::unlink(in.c_str());
    ::unlink(out.c_str());
    ::unlink(err.c_str());
    return result;
}

}  // namespace korvelin::cli::testing
