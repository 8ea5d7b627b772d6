// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency_process.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program on a given display and folder, watches it through waitpid and /proc, and ends
// it with its object. The pid ties the methods together: the constructor sets it, and alive reaps
// an ended program and turns it to -1, after which nothing is signalled and the readings fall back
// to 0 or -1.
extern char **environ;

namespace {

struct FileActions
{
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions &) = delete;
    FileActions &operator=(const FileActions &) = delete;
    posix_spawn_file_actions_t actions;
};

} // namespace

Process::Process(const std::string &program, const std::vector<std::string> &arguments,
                 const std::string &folder, const std::string &display)
{
    // the driver's environment with the program's screen as its display
    std::vector<std::string> variables;
    for (char **variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "DISPLAY=", 8) != 0)
            variables.emplace_back(*variable);
    }
    variables.push_back("DISPLAY=" + display);
    std::vector<char *> environment;
    // The pointers lead into the strings of variables, which must not grow or change until
    // posix_spawn has returned.
    for (std::string &variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    FileActions files;
    // Runs in the child before the program is executed, so a relative program path is looked up
    // from folder.
    posix_spawn_file_actions_addchdir_np(&files.actions, folder.c_str());
    // the program's own messages would only clutter the table
    posix_spawn_file_actions_addopen(&files.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Returns the error number itself and does not search PATH.
    const int error = posix_spawn(&pid, program.c_str(), &files.actions, nullptr, argv.data(),
                                  environment.data());
    if (error != 0)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
}

// Waits up to 200 * 10 ms, about 2 s, before SIGKILL. The guard matters because kill with -1 would
// signal every process the driver may reach.
Process::~Process()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int tries = 0; tries < 200; ++tries) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Reaps the program as well as asking, and so changes pid in a const method.
bool Process::alive() const
{
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid)
        pid = -1;
    return pid > 0;
}

long Process::residentKb() const
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:" && status >> value)
            return value;
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Text up to the last ')' and the space after it is cut, so the first word read is field 3. Fields
// 14 and 15 are summed: 120 and 30 give 150.
long long Process::cpuTicks() const
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return -1;
    // the name in parentheses may hold spaces; the fields after it are plain numbers
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long user = 0, system = 0;
    // state is field 3 and utime field 14 of proc(5)
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            user = std::stoll(field);
        if (number == 15)
            system = std::stoll(field);
    }
    return user + system;
}
