#pragma once

// For the timed tools whose every measurement starts in a fresh process (a driver's first build,
// Mesa's shader cache in a chosen state, a driver chosen by the environment): the tool runs itself
// again with other arguments and environment, and reads what the child prints.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// This program's own file.
inline std::string selfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// This process's environment without the variables whose names start with one of `dropped`, then
// `added` ("NAME=value" each).
inline std::vector<std::string> childEnvironment(const std::vector<std::string>& dropped,
                                                 const std::vector<std::string>& added) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool keep = true;
    for (const std::string& prefix : dropped) keep = keep && std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0;
    if (keep) environment.emplace_back(*entry);
  }
  environment.insert(environment.end(), added.begin(), added.end());
  return environment;
}

// Mesa's shader cache for a child: off with "cold" (a machine's first use, or after a driver
// update), else in the folder `cache`.
inline std::string shaderCacheSetting(const std::string& cache) {
  return cache == "cold" ? std::string("MESA_SHADER_CACHE_DISABLE=true") : "MESA_SHADER_CACHE_DIR=" + cache;
}

// Runs `self` with `arguments` and `environment`; true when it exits with 0. Its standard output
// goes to *output when given, else to this process's.
inline bool runChild(const std::string& self, const std::vector<std::string>& arguments,
                     std::vector<std::string> environment, std::string* output = nullptr) {
  std::vector<std::string> args{self};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : args) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output != nullptr) {
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  }
  pid_t child = 0;
  const bool spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (output != nullptr) {
    close(pipeFds[1]);
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output->append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
  }
  if (!spawned) return false;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
