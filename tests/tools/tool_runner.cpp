/*
 * Runs the render tool as a child process in a given folder and returns its exit code and what it
 * wrote to stdout and stderr. Both streams go to temporary files, so the child cannot block on a
 * full pipe while the parent waits; they are read once it has ended, then deleted. Windows starts
 * the child through runProgram(), other systems through posix_spawn. ScratchFolder gives a test a
 * folder to run in and lists what is left there.
 */
#include "tests/tools/tool_runner.h"

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tools/windows_command_line.h"

#ifdef _WIN32
#define getpid _getpid
#else
extern char** environ;
#endif

namespace fx::test {
namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

#ifdef _WIN32
HANDLE createOutput(const std::filesystem::path& path) {
  // The child can write to this handle only because it is inheritable and CreateProcessW is told
  // to inherit handles.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int runProgram(const std::vector<std::string>& args, const std::filesystem::path& workFolder,
               const std::filesystem::path& outPath, const std::filesystem::path& errPath) {
  std::wstring commandLine;
  for (const std::string& a : args) commandLine += (commandLine.empty() ? L"" : L" ") + fx::tools::quoteWindowsArgument(a);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = createOutput(outPath);
  startup.hStdError = createOutput(errPath);
  PROCESS_INFORMATION info{};
  const std::wstring program = std::filesystem::absolute(args[0]).wstring();
  const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      workFolder.c_str(), &startup, &info);
  // The child holds its own copies by now; closing before the check releases these after a failed
  // start too.
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
  if (!started) return -1;
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return static_cast<int>(code);
}
#endif

}  // namespace

ToolRun runRenderTool(const std::vector<std::string>& arguments, const std::filesystem::path& workFolder,
                      const std::filesystem::path& program) {
  // Fresh names per run: under Wine the last run's files may still be held open briefly after it ends.
  static int runs = 0;
  // The process id separates test programs running side by side, the counter the runs within one.
  const std::string runId = std::to_string(::getpid()) + "-" + std::to_string(++runs);
  const std::filesystem::path outPath = std::filesystem::temp_directory_path() / ("korva-tool-out-" + runId);
  const std::filesystem::path errPath = std::filesystem::temp_directory_path() / ("korva-tool-err-" + runId);
  std::vector<std::string> args = {program.string(), "--quiet"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  ToolRun run;
#ifdef _WIN32
  run.exitCode = runProgram(args, workFolder, outPath, errPath);
#else
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change until the spawn is done.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child performs these actions in order before executing the program, so a relative program
  // path is resolved from workFolder.
  posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal gives 128 plus its number, as shells report it: 139 for signal 11.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
#endif
  run.out = readAll(outPath);
  run.err = readAll(errPath);
  std::error_code ignored;
  std::filesystem::remove(outPath, ignored);
  std::filesystem::remove(errPath, ignored);
  return run;
}

ScratchFolder::ScratchFolder(const std::string& name)
    : path_(std::filesystem::temp_directory_path() / ("korva-" + name + "-" + std::to_string(::getpid()))) {
  // Clears leftovers of an earlier process with the same id. Two live folders of one name in a
  // process would share this path, so their names must differ.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload reports a failed removal without throwing, as an exception leaving a
  // destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::fileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  // directory_iterator gives no fixed order; sorting lets tests compare against a written list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fx::test
