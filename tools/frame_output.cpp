/*
 * Turns an output path into PNG files or a video. planOutput chooses the kind from the extension
 * and checks the target before anything is written, then openSink builds the matching sink from
 * that plan. Frames go to the sink in order, followed by finish to complete the output or discard
 * to remove it. PNG frames are converted to straight alpha and saved one by one, while video
 * frames stream through a pipe into an ffmpeg child process, which each platform starts and ends
 * with its own calls.
 */
#include "tools/frame_output.h"

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/ascii.h"
#include "tools/png_io.h"
#include "tools/windows_command_line.h"

#ifndef _WIN32
// POSIX leaves this declaration to the program; it hands ffmpeg the environment unchanged.
extern char** environ;
#endif

namespace fx::tools {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Windows: the access modes of _waccess, and ffmpeg as an .exe on the ';'-separated PATH.
bool canWrite(const fs::path& path) { return ::_waccess(path.c_str(), 2) == 0; }

std::string findInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start < folders.size()) {
    // After the last entry find returns npos, which min turns into the end of the string. Empty
    // entries, as in "C:\a;;C:\b", are skipped.
    const std::size_t end = std::min(folders.find(';', start), folders.size());
    if (end > start) {
      const fs::path candidate = fs::path(folders.substr(start, end - start)) / (program + ".exe");
      std::error_code code;
      if (fs::is_regular_file(candidate, code)) return candidate.string();
    }
    start = end + 1;
  }
  return "";
}

// ffmpeg as a child process reading raw frames from a pipe on its standard input.
class ChildProcess {
 public:
  ~ChildProcess() { stop(); }

  bool start(const std::vector<std::string>& args, std::string* error) {
    // TRUE makes both pipe ends inheritable at first; the writing end is taken back out below.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    if (!CreatePipe(&readEnd, &pipe_, &inherit, 0)) {
      *error = "cannot start ffmpeg: no pipe";
      return false;
    }
    // Only the reading end goes to the child, or ffmpeg would never see the end of the input.
    SetHandleInformation(pipe_, HANDLE_FLAG_INHERIT, 0);
    std::wstring commandLine;
    for (const std::string& a : args) commandLine += (commandLine.empty() ? L"" : L" ") + quoteWindowsArgument(a);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    // Naming the program separately makes Windows start exactly the file found on PATH. The
    // command line still repeats it as the first argument and must be a writable buffer, as
    // CreateProcessW may modify it.
    const std::wstring program = fs::path(args[0]).wstring();
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &info);
    // The parent gives up its copy of the reading end, so that writes fail once ffmpeg has exited
    // instead of blocking on a full pipe.
    CloseHandle(readEnd);
    if (!started) {
      CloseHandle(pipe_);
      pipe_ = nullptr;
      *error = "cannot start ffmpeg (Windows error " + std::to_string(GetLastError()) + ")";
      return false;
    }
    // Only the process handle is needed later, to wait for the child and read its exit code.
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    return true;
  }

  bool running() const { return process_ != nullptr; }

  bool write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      DWORD written = 0;
      // WriteFile takes a 32-bit count, so a large buffer goes out in pieces of at most 1 GiB.
      // Fewer bytes may be accepted than offered, and the loop then continues after them.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
      if (!WriteFile(pipe_, data, chunk, &written, nullptr) || written == 0) return false;
      data += written;
      size -= written;
    }
    return true;
  }

  // Closes the input and waits; true when the child exited with status 0.
  bool finish() {
    // The input must be closed before the wait: ffmpeg finishes its file only at the end of the
    // input, and the wait has no time limit.
    closePipe();
    WaitForSingleObject(process_, INFINITE);
    // Starts as a failure, so an exit code that cannot be read does not count as success.
    DWORD code = 1;
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = nullptr;
    return code == 0;
  }

  // Ends the child without letting it complete its file. Cleared handles make a second call
  // harmless, as when discard is followed by the destructor.
  void stop() {
    closePipe();
    if (process_ == nullptr) return;
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
    process_ = nullptr;
  }

 private:
  void closePipe() {
    if (pipe_ != nullptr) CloseHandle(pipe_);
    pipe_ = nullptr;
  }
  HANDLE process_ = nullptr;
  HANDLE pipe_ = nullptr;
};
#endif

// "Clip.MP4" gives ".mp4"; a name without an extension gives an empty string.
std::string lowerExtension(const std::string& path) { return toLowerAscii(fs::path(path).extension().string()); }

// Looks at the first '%' only and accepts it when nothing but digits stand before a 'd': "%d" and
// "%04d" match, "%x" and a trailing "%4" do not.
bool hasNumberPattern(const std::string& path) {
  const std::size_t percent = path.find('%');
  if (percent == std::string::npos) return false;
  std::size_t i = percent + 1;
  while (i < path.size() && path[i] >= '0' && path[i] <= '9') ++i;
  return i < path.size() && path[i] == 'd';
}

bool folderWritable(const std::string& path, std::string* error) {
  fs::path folder = fs::path(path).parent_path();
  // A bare name such as out.png has no parent path and means the current folder.
  if (folder.empty()) folder = ".";
  std::error_code code;
  if (!fs::is_directory(folder, code)) {
    *error = "cannot write " + path + ": the folder " + folder.string() + " does not exist";
    return false;
  }
#ifdef _WIN32
  if (!canWrite(folder)) {
#else
  if (::access(folder.c_str(), W_OK) != 0) {
#endif
    *error = "cannot write " + path + ": the folder " + folder.string() + " is not writable";
    return false;
  }
  // The path may be missing, which is the usual case for new output; only an existing folder or a
  // write-protected file is refused.
  if (fs::is_directory(path, code)) {
    *error = "cannot write " + path + ": it is a folder";
    return false;
  }
#ifdef _WIN32
  if (fs::exists(path, code) && !canWrite(path)) {
#else
  if (fs::exists(path, code) && ::access(path.c_str(), W_OK) != 0) {
#endif
    *error = "cannot write " + path + ": the file is not writable";
    return false;
  }
  return true;
}

#ifndef _WIN32
std::string findInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}
#endif

// Each frame is complete on disk when write returns, so finish has nothing to do and discard
// removes just the files written successfully.
class PngSink : public FrameSink {
 public:
  explicit PngSink(OutputPlan plan) : plan_(std::move(plan)) {}
  bool write(const Image& frame, std::string* error) override {
    const std::string path = plan_.framePath(next_++);
    if (!writePng(path, unpremultiplied(frame), error)) return false;
    written_.push_back(path);
    return true;
  }
  bool finish(std::string*) override { return true; }
  void discard() override {
    for (const std::string& path : written_) std::remove(path.c_str());
    written_.clear();
  }

 private:
  OutputPlan plan_;
  int next_ = 0;
  std::vector<std::string> written_;
};

// Raw RGBA frames piped into ffmpeg's standard input.
class VideoSink : public FrameSink {
 public:
  // Only stores the target; start has to succeed before the first write.
  VideoSink(std::string path, int width, int height) : path_(std::move(path)), width_(width), height_(height) {}
#ifdef _WIN32
  ~VideoSink() override {
    if (child_.running()) discard();
  }
#else
  // A sink dropped before finish, for example after an error, kills ffmpeg and removes the partial
  // file. After finish or a failed start there is no child, and the file is left alone.
  ~VideoSink() override {
    if (pid_ > 0) discard();
  }
#endif

  bool start(double fps, std::string* error) {
    const std::string ffmpeg = findInPath("ffmpeg");
    const bool gif = lowerExtension(path_) == ".gif";
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.6g", fps);
    // Raw frames carry no header, so their format, size and rate must stand before "-i", where
    // they describe the input. Options after it apply to the output.
    std::vector<std::string> args = {ffmpeg, "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
                                     "-pix_fmt", "rgba", "-s", std::to_string(width_) + "x" + std::to_string(height_),
                                     "-r", rate, "-i", "-"};
    // A GIF gets a palette computed from the clip itself: one copy of the frames builds it, the
    // other is drawn with it. For mp4 the size is padded up to even numbers, so 641x361 becomes
    // 642x362.
    if (gif) {
      args.insert(args.end(), {"-vf", "split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=bayer"});
    } else {
      // H.264 in 4:2:0 needs even sizes.
      args.insert(args.end(), {"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                               "-crf", "18", "-movflags", "+faststart"});
    }
    args.push_back(path_);
#ifdef _WIN32
    // The platforms part here, in the middle of start: each branch completes this method and then
    // the rest of the class.
    return child_.start(args, error);
  }

  bool write(const Image& frame, std::string* error) override {
    opaque_ = frame.rgba;
    // Alpha is every fourth byte, at 3, 7, 11 and so on. The work is done on a copy because the
    // frame is const, and the member buffer can be reused between frames.
    for (std::size_t i = 3; i < opaque_.size(); i += 4) opaque_[i] = 255;
    if (!child_.write(opaque_.data(), opaque_.size())) {
      *error = "ffmpeg stopped taking frames for " + path_;
      return false;
    }
    return true;
  }

  bool finish(std::string* error) override {
    if (!child_.finish()) {
      std::remove(path_.c_str());
      *error = "ffmpeg could not write " + path_;
      return false;
    }
    return true;
  }

  void discard() override {
    // ffmpeg has to be gone first, since Windows generally refuses to delete a file that another
    // process holds open.
    child_.stop();
    std::remove(path_.c_str());
  }

 private:
  std::string path_;
  int width_;
  int height_;
  ChildProcess child_;
  std::vector<std::uint8_t> opaque_;
};
#else
    std::vector<char*> argv;
    // These pointers refer to the strings in args, which must stay unchanged until the spawn call;
    // the list ends with a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
      *error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads the pipe as its standard input. Its inherited copy of the writing end is
    // closed, or ffmpeg would itself keep the pipe open and never see the end of the input.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    // posix_spawn returns the error number instead of setting errno, so the message below is made
    // from status.
    const int status = posix_spawn(&pid_, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (status != 0) {
      ::close(pipeFds[1]);
      // The value of pid_ is unspecified after a failed spawn, and the destructor would take a
      // positive one for a running child.
      pid_ = -1;
      *error = "cannot start ffmpeg: " + std::string(std::strerror(status));
      return false;
    }
    pipe_ = pipeFds[1];
    return true;
  }

  bool write(const Image& frame, std::string* error) override {
    // Video has no transparency: premultiplied colour is already the picture over black.
    opaque_ = frame.rgba;
    for (std::size_t i = 3; i < opaque_.size(); i += 4) opaque_[i] = 255;
    const std::uint8_t* data = opaque_.data();
    std::size_t left = opaque_.size();
    while (left > 0) {
      const ssize_t n = ::write(pipe_, data, left);
      // A signal that arrives before any byte is written is no error, so the same bytes are
      // offered again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *error = "ffmpeg stopped taking frames for " + path_;
        return false;
      }
      data += n;
      left -= static_cast<std::size_t>(n);
    }
    return true;
  }

  bool finish(std::string* error) override {
    ::close(pipe_);
    pipe_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child ended by a signal has no exit status and counts as a failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::remove(path_.c_str());
      *error = "ffmpeg could not write " + path_;
      return false;
    }
    return true;
  }

  void discard() override {
    // Works in any state: closed pipes and reaped children are skipped. The file is removed even
    // after a successful finish.
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      // Waiting reaps the child and ensures it no longer writes when the file is removed.
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    std::remove(path_.c_str());
  }

 private:
  std::string path_;
  int width_;
  int height_;
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::vector<std::uint8_t> opaque_;
};
#endif

}  // namespace

// Frames count from 0 but file names from 1: frame 0 of "out.png" becomes "out_0001.png", and of
// "out%03d.png" "out001.png".
std::string OutputPlan::framePath(int frame) const {
  if (kind != OutputKind::PngSequence) return path;
  char number[32];
  if (hasNumberPattern(path)) {
    std::vector<char> buffer(path.size() + 32);
    // The path itself serves as the format string, which relies on planOutput having refused any
    // '%' besides the one number pattern.
    std::snprintf(buffer.data(), buffer.size(), path.c_str(), frame + 1);
    return buffer.data();
  }
  // Four digits are a minimum: the 10000th frame gets "_10000".
  std::snprintf(number, sizeof number, "_%04d", frame + 1);
  const fs::path p(path);
  return (p.parent_path() / (p.stem().string() + number + p.extension().string())).string();
}

bool planOutput(const std::string& path, int frames, OutputPlan* plan, std::string* error) {
  const std::string extension = lowerExtension(path);
  plan->path = path;
  plan->frames = frames;
  if (path.empty()) {
    *error = "no output file given (-o FILE.png, .mp4 or .gif)";
    return false;
  }
  // Every '%' counts, including those in folder names. "a%.png" fails with 1 > 0 and "a%d_%d.png"
  // with 2 > 1.
  if (std::count(path.begin(), path.end(), '%') > (hasNumberPattern(path) ? 1 : 0)) {
    *error = "the output name " + path + " may hold only one %d-style frame number";
    return false;
  }
  if (extension == ".png") {
    plan->kind = frames > 1 ? OutputKind::PngSequence : OutputKind::SinglePng;
    // A single frame with a number pattern is treated as a sequence, or framePath would return the
    // pattern unfilled.
    if (plan->kind == OutputKind::SinglePng && hasNumberPattern(path)) plan->kind = OutputKind::PngSequence;
  } else if (extension == ".mp4" || extension == ".gif") {
    plan->kind = OutputKind::Video;
    // Checked while planning, so a missing ffmpeg is reported before a sink is opened.
    if (findInPath("ffmpeg").empty()) {
      *error = "cannot write " + path + ": ffmpeg is not installed (Debian package ffmpeg)";
      return false;
    }
  } else {
    *error = "cannot write " + path + ": the output name must end in .png, .mp4 or .gif";
    return false;
  }
  // For a sequence only the first file name is tested, standing for the others in the same folder.
  return folderWritable(plan->kind == OutputKind::PngSequence ? plan->framePath(0) : path, error);
}

std::unique_ptr<FrameSink> openSink(const OutputPlan& plan, int width, int height, double fps, std::string* error) {
  if (plan.kind != OutputKind::Video) return std::make_unique<PngSink>(plan);
  auto sink = std::make_unique<VideoSink>(plan.path, width, height);
  // Returning null destroys the sink, which has no child at this point and so leaves an existing
  // file untouched.
  if (!sink->start(fps, error)) return nullptr;
  return sink;
}

Image unpremultiplied(const Image& premultiplied) {
  Image result = premultiplied;
  for (std::size_t i = 0; i < result.rgba.size(); i += 4) {
    // Additive light may carry more colour than coverage: count the brightest channel as coverage
    // so that a glow keeps its look over dark backgrounds.
    const int alpha = std::max({static_cast<int>(result.rgba[i + 3]), static_cast<int>(result.rgba[i]),
                                static_cast<int>(result.rgba[i + 1]), static_cast<int>(result.rgba[i + 2])});
    result.rgba[i + 3] = static_cast<std::uint8_t>(alpha);
    // At 255 the division would change nothing, and at 0 all channels are 0 and it would divide by
    // zero.
    if (alpha == 255 || alpha == 0) continue;
    for (int c = 0; c < 3; ++c) {
      // Adding alpha / 2 rounds to nearest. A pixel (100, 50, 0) with alpha 50 gets alpha 100 and
      // becomes (255, 128, 0).
      result.rgba[i + c] = static_cast<std::uint8_t>(std::min(255, (result.rgba[i + c] * 255 + alpha / 2) / alpha));
    }
  }
  return result;
}

}  // namespace fx::tools
