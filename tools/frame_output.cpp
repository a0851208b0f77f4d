/*
 * Checks an output name, then writes rendered frames either as PNG files or as raw pixels piped
 * into an ffmpeg child process. planOutput settles the kind of output and the video format,
 * findEncoder asks ffmpeg whether it has the encoder, and openSink builds the sink from the
 * finished plan. The sink takes frames in order through write; after that, finish completes the
 * output or discard removes what was written. Process and pipe handling is separate for Windows
 * and POSIX. Frames arrive premultiplied and are turned into straight alpha where the output
 * format keeps alpha.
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
#include "tools/video_formats.h"
#include "tools/windows_command_line.h"

#ifndef _WIN32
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

// Starts args[0] with the arguments quoted on its command line and the given standard handles,
// which the child inherits; false when it does not start (GetLastError says why).
bool startProcess(const std::vector<std::string>& args, HANDLE input, HANDLE output, HANDLE errors,
                  PROCESS_INFORMATION* info) {
  std::wstring commandLine;
  for (const std::string& a : args) commandLine += (commandLine.empty() ? L"" : L" ") + quoteWindowsArgument(a);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  const std::wstring program = fs::path(args[0]).wstring();
  // CreateProcessW may write into the command line, hence the mutable buffer. TRUE passes on every
  // handle marked inheritable, not just the three in `startup`, so callers must unmark their own
  // pipe ends.
  return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        info) != 0;
}

// ffmpeg as a child process reading raw frames from a pipe on its standard input.
class ChildProcess {
 public:
  ~ChildProcess() { stop(); }

  bool start(const std::vector<std::string>& args, std::string* error) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    if (!CreatePipe(&readEnd, &pipe_, &inherit, 0)) {
      *error = "cannot start ffmpeg: no pipe";
      return false;
    }
    // Only the reading end goes to the child, or ffmpeg would never see the end of the input.
    SetHandleInformation(pipe_, HANDLE_FLAG_INHERIT, 0);
    PROCESS_INFORMATION info{};
    const bool started =
        startProcess(args, readEnd, GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE), &info);
    // The child has its own copy by now. If this one stayed open, the pipe would still have a
    // reader after ffmpeg exits, and write could block for good instead of failing.
    CloseHandle(readEnd);
    if (!started) {
      CloseHandle(pipe_);
      pipe_ = nullptr;
      *error = "cannot start ffmpeg (Windows error " + std::to_string(GetLastError()) + ")";
      return false;
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    return true;
  }

  bool running() const { return process_ != nullptr; }

  bool write(const std::uint8_t* data, std::size_t size) {
    // WriteFile may take less than it was offered and counts in 32 bits, so the data goes in
    // pieces of at most 1 GiB until none is left.
    while (size > 0) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
      if (!WriteFile(pipe_, data, chunk, &written, nullptr) || written == 0) return false;
      data += written;
      size -= written;
    }
    return true;
  }

  // Closes the input and waits; true when the child exited with status 0.
  bool finish() {
    // Closing comes first: ffmpeg works until its input ends, so waiting with the pipe open would
    // never return.
    closePipe();
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = nullptr;
    return code == 0;
  }

  // Ends ffmpeg without letting it complete its file. Calling it again, or after finish, does
  // nothing, since both handles are null by then. The wait matters to VideoSink::discard, because
  // Windows can refuse to delete a file that a process still has open.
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

// Runs a program to its end and returns what it wrote to its standard output; false when it could
// not start or did not exit with status 0.
bool programOutput(const std::vector<std::string>& args, std::string* output) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  PROCESS_INFORMATION info{};
  const bool started = startProcess(args, GetStdHandle(STD_INPUT_HANDLE), writeEnd, writeEnd, &info);
  // ReadFile reports the end only when no writer is left, and this process counts as one.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return false;
  }
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output->append(buffer, got);
  CloseHandle(readEnd);
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code == 0;
}
#endif

std::string lowerExtension(const std::string& path) { return toLowerAscii(fs::path(path).extension().string()); }

// Looks at the first '%' only: "f%d.png" and "f%04d.png" match, "50%.png" does not.
bool hasNumberPattern(const std::string& path) {
  const std::size_t percent = path.find('%');
  if (percent == std::string::npos) return false;
  std::size_t i = percent + 1;
  while (i < path.size() && path[i] >= '0' && path[i] <= '9') ++i;
  return i < path.size() && path[i] == 'd';
}

// Asks about existence and permissions without creating or opening anything. A path with no folder
// part is checked against the current folder, and a file already there must be writable as well.
bool folderWritable(const std::string& path, std::string* error) {
  fs::path folder = fs::path(path).parent_path();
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

// Starts args[0] with the arguments and the file actions on its standard streams; 0, or the error
// number when it does not start.
int spawnProgram(const std::vector<std::string>& args, const posix_spawn_file_actions_t& actions, pid_t* pid) {
  // posix_spawn wants mutable char pointers ended by a null. They point into `copy`, which has to
  // stay alive and unchanged until the call returns.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  return posix_spawn(pid, copy[0].c_str(), &actions, nullptr, argv.data(), environ);
}

// Runs a program to its end and returns what it wrote to its standard output; false when it could
// not start or did not exit with status 0.
bool programOutput(const std::vector<std::string>& args, std::string* output) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int status = spawnProgram(args, actions, &pid);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (status != 0) {
    ::close(pipeFds[0]);
    return false;
  }
  char buffer[4096];
  // Reads to the end before waiting, as a child facing a full pipe would never exit. The parent's
  // write end had to be closed first, or read would never return 0.
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output->append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int exit = 0;
  while (::waitpid(pid, &exit, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(exit) && WEXITSTATUS(exit) == 0;
}
#endif

// ffmpeg's encoders as `ffmpeg -encoders` lists them ("ffmpeg -h encoder=X" says nothing useful:
// it exits with 0 for an encoder it does not have).
bool ffmpegEncoderList(const std::string& ffmpeg, std::string* list) {
  return programOutput({ffmpeg, "-hide_banner", "-encoders"}, list);
}

// Writes each frame at once as its own PNG. The number comes from a counter, not from the caller,
// so frames have to arrive in order. A path is remembered only after writePng succeeded, and
// discard deletes just the remembered ones.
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

// What a video written through ffmpeg is on every system: the pixels ffmpeg is given and the
// partial file it writes beside the output, which takes the output's name only once ffmpeg has
// finished it, so that a clip that fails or is stopped part-way never stands under the name asked for.
class VideoFile : public FrameSink {
 protected:
  VideoFile(std::string path, const VideoFormat& format, int width, int height)
      : path_(std::move(path)), partialPath_(path_ + ".part"), format_(format), width_(width), height_(height) {}

  std::vector<std::string> ffmpegArguments(const FrameRate& rate) const {
    // Options ahead of -i describe the raw input, which carries no header, so size and pixel
    // format must match what prepare delivers. -y replaces a partial file left from earlier.
    // Because the name ends in .part, ffmpeg cannot tell the container from it; the format's own
    // arguments have to name it.
    std::vector<std::string> args = {findInPath("ffmpeg"), "-hide_banner", "-loglevel", "error", "-y", "-f",
                                     "rawvideo", "-pix_fmt", "rgba", "-s",
                                     std::to_string(width_) + "x" + std::to_string(height_), "-r", rate.ffmpegText(),
                                     "-i", "-"};
    args.insert(args.end(), format_.arguments.begin(), format_.arguments.end());
    args.push_back(partialPath_);
    return args;
  }

  // A format with alpha gets straight alpha, as PNG does; one without gets the premultiplied
  // colour as it is, which is the picture over black.
  void prepare(const Image& frame) {
    if (format_.alpha) {
      pixels_ = unpremultiplied(frame).rgba;
      return;
    }
    pixels_ = frame.rgba;
    // Every fourth byte is alpha: (100, 50, 0, 128) goes out as (100, 50, 0, 255).
    for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  }

  bool complete(bool ffmpegSucceeded, std::string* error) {
    // The rename runs only after ffmpeg has succeeded and replaces an existing file of that name.
    // If either step fails, the partial file is removed and an older output keeps its place.
    std::error_code code;
    if (ffmpegSucceeded) fs::rename(partialPath_, path_, code);
    if (!ffmpegSucceeded || code) {
      std::remove(partialPath_.c_str());
      *error = "ffmpeg could not write " + path_;
      return false;
    }
    return true;
  }

  // Has to be declared before partialPath_, which is built from it: members are initialised in
  // this order, and the constructor's argument has been moved from by then.
  std::string path_;
  std::string partialPath_;
  const VideoFormat& format_;
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

// Raw RGBA frames piped into ffmpeg's standard input.
class VideoSink : public VideoFile {
 public:
  VideoSink(std::string path, const VideoFormat& format, int width, int height)
      : VideoFile(std::move(path), format, width, height) {}
#ifdef _WIN32
  // Covers a sink dropped before finish or discard. The partial file has to go here, as
  // ChildProcess's own destructor only ends the process.
  ~VideoSink() override {
    if (child_.running()) discard();
  }
#else
  ~VideoSink() override {
    if (pid_ > 0) discard();
  }
#endif

  bool start(const FrameRate& rate, std::string* error) {
    const std::vector<std::string> args = ffmpegArguments(rate);
#ifdef _WIN32
    return child_.start(args, error);
  }

  bool write(const Image& frame, std::string* error) override {
    prepare(frame);
    if (!child_.write(pixels_.data(), pixels_.size())) {
      *error = "ffmpeg stopped taking frames for " + path_;
      return false;
    }
    return true;
  }

  bool finish(std::string* error) override { return complete(child_.finish(), error); }

  void discard() override {
    child_.stop();
    std::remove(partialPath_.c_str());
  }

 private:
  ChildProcess child_;
};
#else
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
      *error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    // The child must not hold the writing end, or its input would never end, even after finish
    // closes this side.
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const int status = spawnProgram(args, actions, &pid_);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (status != 0) {
      ::close(pipeFds[1]);
      // A failed posix_spawn may leave anything in pid_; the reset keeps the destructor from
      // signalling an unrelated process.
      pid_ = -1;
      *error = "cannot start ffmpeg: " + std::string(std::strerror(status));
      return false;
    }
    pipe_ = pipeFds[1];
    return true;
  }

  bool write(const Image& frame, std::string* error) override {
    prepare(frame);
    const std::uint8_t* data = pixels_.data();
    std::size_t left = pixels_.size();
    while (left > 0) {
      const ssize_t n = ::write(pipe_, data, left);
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
    // Once waitpid has collected the child its pid may be reused, so it is forgotten here and a
    // later discard cannot signal a stranger.
    pid_ = -1;
    return complete(WIFEXITED(status) && WEXITSTATUS(status) == 0, error);
  }

  // The order matters: ffmpeg is stopped and collected before the partial file is removed, so it
  // cannot go on writing it. The guards let this run after a failed write, and after finish, when
  // it no longer touches the completed output.
  void discard() override {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    std::remove(partialPath_.c_str());
  }

 private:
  pid_t pid_ = -1;
  int pipe_ = -1;
};
#endif

}  // namespace

// `frame` counts from 0, the names from 1. With a pattern, "f%03d.png" and frame 0 give
// "f001.png"; without one, "out/clip.png" and frame 11 give "out/clip_0012.png". Numbers above
// 9999 simply grow wider.
std::string OutputPlan::framePath(int frame) const {
  if (kind != OutputKind::PngSequence) return path;
  char number[32];
  if (hasNumberPattern(path)) {
    std::vector<char> buffer(path.size() + 32);
    // The path itself is the format string. planOutput refuses names with a second '%', which
    // snprintf would read as a conversion with no argument behind it.
    std::snprintf(buffer.data(), buffer.size(), path.c_str(), frame + 1);
    return buffer.data();
  }
  std::snprintf(number, sizeof number, "_%04d", frame + 1);
  const fs::path p(path);
  return (p.parent_path() / (p.stem().string() + number + p.extension().string())).string();
}

bool planOutput(const std::string& path, int frames, const std::string& codec, OutputPlan* plan, std::string* error) {
  const std::string extension = lowerExtension(path);
  plan->path = path;
  plan->frames = frames;
  plan->video = nullptr;
  if (path.empty()) {
    *error = "no output file given (-o FILE.png, .mov, .mp4 or .gif)";
    return false;
  }
  // One '%' is allowed when it starts a number pattern, none otherwise: "f%04d.png" passes,
  // "50%.png" and "f%d_%d.png" are refused.
  if (std::count(path.begin(), path.end(), '%') > (hasNumberPattern(path) ? 1 : 0)) {
    *error = "the output name " + path + " may hold only one %d-style frame number";
    return false;
  }
  if (extension == ".png") {
    if (!codec.empty()) {
      *error = "--codec chooses the codec of a .mov file, not of PNG files";
      return false;
    }
    plan->kind = frames > 1 ? OutputKind::PngSequence : OutputKind::SinglePng;
    // A single frame with a pattern still needs its number filled in, which framePath does for
    // sequences only: "f%d.png" becomes "f1.png".
    if (plan->kind == OutputKind::SinglePng && hasNumberPattern(path)) plan->kind = OutputKind::PngSequence;
  } else if (isVideoExtension(extension)) {
    plan->kind = OutputKind::Video;
    plan->video = findVideoFormat(extension, codec, error);
    if (plan->video == nullptr) return false;
  } else {
    *error = "cannot write " + path + ": the output name must end in .png, .mov, .mp4 or .gif";
    return false;
  }
  return folderWritable(plan->kind == OutputKind::PngSequence ? plan->framePath(0) : path, error);
}

// Relies on planOutput having set plan.video, which is null for PNG output, where no ffmpeg is
// needed. Finding ffmpeg is not enough for a video, since builds differ in the encoders they
// contain.
bool findEncoder(const OutputPlan& plan, std::string* error) {
  if (plan.video == nullptr) return true;
  const std::string ffmpeg = findInPath("ffmpeg");
  if (ffmpeg.empty()) {
    *error = "cannot write " + plan.path + ": ffmpeg is not installed (Debian package ffmpeg)";
    return false;
  }
  std::string encoders;
  if (!ffmpegEncoderList(ffmpeg, &encoders) || !encoderListed(encoders, plan.video->encoder)) {
    *error = std::string("cannot write ") + plan.path + ": the ffmpeg at " + ffmpeg + " has no " + plan.video->encoder +
             " encoder, which " + plan.video->title +
             " needs; install an ffmpeg that lists it in `ffmpeg -encoders` (Debian's package ffmpeg does)";
    return false;
  }
  return true;
}

// Returns null, with the reason in `error`, when ffmpeg does not start. A PNG sink copies the
// plan, but a video sink keeps a reference to *plan.video, which must outlive it. Frames must have
// exactly this width and height, because ffmpeg cuts the raw stream into pictures by size alone.
std::unique_ptr<FrameSink> openSink(const OutputPlan& plan, int width, int height, const FrameRate& rate,
                                    std::string* error) {
  if (plan.kind != OutputKind::Video) return std::make_unique<PngSink>(plan);
  auto sink = std::make_unique<VideoSink>(plan.path, *plan.video, width, height);
  if (!sink->start(rate, error)) return nullptr;
  return sink;
}

// Divides colour by alpha, rounding to nearest: (100, 50, 0, 128) becomes (199, 100, 0, 128).
// Where colour exceeds coverage, alpha is raised first: (200, 100, 0, 50) gets alpha 200 and
// becomes (255, 128, 0, 200). The argument stays as it was; the result is a copy.
Image unpremultiplied(const Image& premultiplied) {
  Image result = premultiplied;
  for (std::size_t i = 0; i < result.rgba.size(); i += 4) {
    // Additive light may carry more colour than coverage: count the brightest channel as coverage
    // so that a glow keeps its look over dark backgrounds.
    const int alpha = std::max({static_cast<int>(result.rgba[i + 3]), static_cast<int>(result.rgba[i]),
                                static_cast<int>(result.rgba[i + 1]), static_cast<int>(result.rgba[i + 2])});
    result.rgba[i + 3] = static_cast<std::uint8_t>(alpha);
    // At 255 the division would change nothing. At 0 every colour channel is 0 too, since alpha is
    // the largest of the four, and dividing would be a division by zero.
    if (alpha == 255 || alpha == 0) continue;
    for (int c = 0; c < 3; ++c) {
      result.rgba[i + c] = static_cast<std::uint8_t>(std::min(255, (result.rgba[i + c] * 255 + alpha / 2) / alpha));
    }
  }
  return result;
}

}  // namespace fx::tools
